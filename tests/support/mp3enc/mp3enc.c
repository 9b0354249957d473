/* Writes an MP3 file of a sine tone for the audio tests:
 *   qf_test_mp3enc <out.mp3> <rate> <channels> <frames> <hz> */
#include <lame/lame.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

/* Builds the whole tone in memory as 16-bit stereo pairs, encodes it in one call, then writes
   whatever the encoder still holds back, which is why the flush comes after the main write and
   before lame_close. */
int main(int argc, char** argv) {
    if (argc != 6) return 2;
    const int rate = atoi(argv[2]), channels = atoi(argv[3]), frames = atoi(argv[4]);
    const double hz = atof(argv[5]);
    FILE* out = fopen(argv[1], "wb");
    if (out == NULL || rate <= 0 || channels < 1 || channels > 2 || frames <= 0) return 1;
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, 128);
    lame_set_bWriteVbrTag(lame, 0);
    if (lame_init_params(lame) < 0) return 1;
    short* pcm = malloc(sizeof(short) * (size_t)frames * 2);
    for (int i = 0; i < frames; ++i) {
        const short v = (short)(16000.0 * sin(2.0 * 3.14159265358979 * hz * i / rate));
        pcm[2 * i] = pcm[2 * i + 1] = v;
    }
    /* Worst-case output size from the LAME documentation: 1000 frames give 1.25 * 1000 + 7200 =
       8450 bytes. The fixed 7200 also leaves the flush enough space when it reuses the buffer. */
    const int room = (int)(1.25 * frames + 7200);
    unsigned char* mp3 = malloc((size_t)room);
    int n = lame_encode_buffer_interleaved(lame, pcm, frames, mp3, room);
    if (n < 0) return 1;
    fwrite(mp3, 1, (size_t)n, out);
    n = lame_encode_flush(lame, mp3, room);
    if (n > 0) fwrite(mp3, 1, (size_t)n, out);
    lame_close(lame);
    fclose(out);
    free(pcm);
    free(mp3);
    return 0;
}
