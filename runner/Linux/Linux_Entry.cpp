#include "Linux/Linux_Main.h"

int main(int argc, char** argv) { return Runner_Main(argc, argv); }
