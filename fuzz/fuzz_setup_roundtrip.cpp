#include "FuzzCheck.h"

#include "platform/VoiceList.h"
#include "settings/SetupFormat.h"

using namespace Qt::StringLiterals;

// Read a setup file, fill what it left unset with defaults, write it and read it again: the same
// paths, values, folder and phrases.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > maxInputSize)
        return -1;
    const SetupFormat::ReadResult first = SetupFormat::read(fuzzInput(data, size));
    if (first.error != SetupFormat::ReadError::None)
        return 0;
    const SetupFormat::Loaded& d = first.data;
    const SetupFormat::Values values{d.paths,
                                     d.cross.value_or(u"3"_s),
                                     d.jingle.value_or(u"3"_s),
                                     d.fadeUp.value_or(u"1"_s),
                                     d.gain.value_or(u"13"_s),
                                     d.browsePath.value_or(QString()),
                                     d.text1.value_or(QString()),
                                     d.text2.value_or(QString()),
                                     d.voice.value_or(QString()),
                                     d.crossfade,
                                     d.jingles,
                                     d.noAnnounce};
    const SetupFormat::WriteResult written = SetupFormat::write(values);
    check(written.badField.isEmpty(), "values read back are writable");
    const SetupFormat::ReadResult second = SetupFormat::read(written.bytes);
    check(second.error == SetupFormat::ReadError::None, "a written file loads");
    const SetupFormat::Loaded& e = second.data;
    check(e.paths == values.paths, "paths");
    check(e.cross == values.cross && e.jingle == values.jingle && e.fadeUp == values.fadeUp &&
              e.gain == values.gain,
          "numeric values");
    check(e.browsePath == values.browsePath, "browse folder");
    check(e.text1 == values.text1 && e.text2 == values.text2, "phrases");
    const QString defaultVoice = VoiceList::defaultLanguage;
    check(e.voice.value_or(defaultVoice) == (values.voice.isEmpty() ? defaultVoice : values.voice),
          "voice");
    check(e.crossfade == values.crossfade && e.jingles == values.jingles &&
              e.noAnnounce == values.noAnnounce,
          "the show's lines");
    check(SetupFormat::write(values).bytes == written.bytes, "writing is stable");
    return 0;
}
