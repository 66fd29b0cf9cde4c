// speexdec: plays the Speex voice file named by its only argument and speaks to the program through
// its window (see VoiceDecoderWindow).
#include "CanberraVoiceOutput.h"
#include "VoiceDecoderWindow.h"
#include "WaveFileVoiceOutput.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: speexdec VOICE-FILE\n");
        return 2;
    }
    const char* file = std::getenv("KORVANE_VOICE_OUT");
    std::unique_ptr<IVoiceOutput> output;
    if (file != nullptr && file[0] != '\0') {
        output.reset(new WaveFileVoiceOutput(file));
    } else {
        output.reset(new CanberraVoiceOutput());
    }
    VoiceDecoderWindow window(argv[1], std::move(output));
    return window.Run();
}
