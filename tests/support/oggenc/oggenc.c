/* Writes an Ogg Vorbis file of a sine tone for the audio tests:
 *   qf_test_oggenc OUT RATE CHANNELS FRAMES HZ
 * Built apart from the runner: the encoder library and the runner's integer decoder export
 * the same names and must not share a program. */
#include <vorbis/vorbisenc.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

static void WritePages(FILE* out, ogg_stream_state* os, int flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(os, &page) : ogg_stream_pageout(os, &page)) {
        fwrite(page.header, 1, (size_t)page.header_len, out);
        fwrite(page.body, 1, (size_t)page.body_len, out);
    }
}

int main(int argc, char** argv) {
    if (argc != 6) {
        fprintf(stderr, "usage: %s OUT RATE CHANNELS FRAMES HZ\n", argv[0]);
        return 2;
    }
    const long rate = atol(argv[2]), channels = atol(argv[3]), frames = atol(argv[4]);
    const double hz = atof(argv[5]);
    FILE* out = fopen(argv[1], "wb");
    if (out == NULL) return 1;

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) return 1;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    WritePages(out, &os, 1);

    const long block = 1024;
    long done = 0;
    for (;;) {
        const long n = frames - done < block ? frames - done : block;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, (int)n);
            for (long i = 0; i < n; ++i)
                for (long c = 0; c < channels; ++c)
                    buffer[c][i] = (float)(0.5 * sin(2.0 * M_PI * hz * (double)(done + i) / rate));
            done += n;
        }
        vorbis_analysis_wrote(&vd, (int)n); /* 0 marks the end of the stream */
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, NULL);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                WritePages(out, &os, 0);
            }
        }
        if (n <= 0) break;
    }
    WritePages(out, &os, 1);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    fclose(out);
    return 0;
}
