#include "FuzzCheck.h"

#include "settings/SetupFormat.h"

// Read a setup file over the defaults, write it and read it again: the same paths, values,
// folder and phrases.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > maxInputSize)
        return -1;
    const SettingsValues defaults;
    const SetupFormat::ReadResult first = SetupFormat::read(fuzzInput(data, size), defaults);
    if (first.error != SetupFormat::ReadError::None)
        return 0;
    const SetupFormat::Values& values = first.data;
    const SetupFormat::WriteResult written = SetupFormat::write(values);
    check(written.badField.isEmpty(), "values read back are writable");
    const SetupFormat::ReadResult second = SetupFormat::read(written.bytes, defaults);
    check(second.error == SetupFormat::ReadError::None, "a written file loads");
    const SetupFormat::Values& e = second.data;
    const SettingsValues& a = values.settings;
    const SettingsValues& b = e.settings;
    check(e.paths == values.paths, "paths");
    check(b.cross == a.cross && b.jingle == a.jingle && b.fadeUp == a.fadeUp && b.gain == a.gain,
          "numeric values");
    check(b.browsePath == a.browsePath, "browse folder");
    check(b.text1 == a.text1 && b.text2 == a.text2, "phrases");
    check(b.voice == (a.voice.isEmpty() ? defaults.voice : a.voice), "voice");
    check(b.crossfade == a.crossfade && e.jingles == values.jingles &&
              e.noAnnounce == values.noAnnounce,
          "the show's lines");
    check(b.templates == a.templates && b.templatesRandom == a.templatesRandom &&
              b.announceEvery == a.announceEvery && b.timeCall == a.timeCall &&
              b.stationIdEvery == a.stationIdEvery && b.speechCommand == a.speechCommand,
          "the announcement's lines");
    check(SetupFormat::write(values).bytes == written.bytes, "writing is stable");
    return 0;
}
