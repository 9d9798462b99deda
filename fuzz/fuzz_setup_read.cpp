#include "FuzzCheck.h"

#include "playlist/PlaylistRules.h"
#include "settings/SetupFormat.h"

// Any bytes read as a setup file: no crash; a failure says why or is no format error; a success
// holds at most maxEntries paths and whole numbers in the numeric fields.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > maxInputSize)
        return -1;
    const SetupFormat::ReadResult r = SetupFormat::read(fuzzInput(data, size), SettingsValues{});
    check((r.error == SetupFormat::ReadError::BadFormat) == !r.reason.isEmpty(),
          "a reason exactly for a format error");
    if (r.error != SetupFormat::ReadError::None)
        return 0;
    const SetupFormat::Values& d = r.data;
    check(d.paths.size() <= maxEntries, "track limit");
    const SettingsValues& s = d.settings;
    for (const QString* v : {&s.cross, &s.jingle, &s.fadeUp, &s.gain}) {
        bool ok = false;
        v->toInt(&ok);
        check(ok, "numeric field holds a whole number");
    }
    return 0;
}
