#pragma once

#include <gst/gst.h>

#include <QString>

#include "platform/OutputTap.h"
#include <functional>

#include <memory>

// Owning handles for the GStreamer objects the platform classes keep.
struct GstObjectUnref
{
    void operator()(gpointer object) const { gst_object_unref(object); }
};
template <typename T> using GstObjectPtr = std::unique_ptr<T, GstObjectUnref>;

struct GstMessageUnref
{
    void operator()(GstMessage* message) const { gst_message_unref(message); }
};
using GstMessagePtr = std::unique_ptr<GstMessage, GstMessageUnref>;

struct GErrorFree
{
    void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

// Starts GStreamer once per process; false when it cannot start.
bool initGstreamer();

// What a bin's sound is, which sets how far ahead its sound-server sink holds it.
enum class OutputUse
{
    Music,
    Voice
};

// The bin every sound of ours ends in: conversion, an optional gain stage named "vandrel-gain",
// the master volume "vandrel-volume", then the given gst-launch description or, when it is
// empty, the desktop's default output.
// Returns a floating reference, or nullptr (and the reason in error) when it cannot be built.
GstElement* makeOutputBin(const QString& description, bool withGain, OutputUse use, QString* error);

// What the desktop's sound server (PulseAudio, or PipeWire through it) and its mixer show of
// our streams: the application, and the role ("music", "announcement") of the stream out of
// this output bin, for the sink in it now and any the bin makes later. Outputs that are no
// sound server's ignore it. The stream's name comes from the title tag that reaches the sink.
// restoreId, when given, is the key the server remembers the stream's volume by, in place of
// one it shares with every stream of that role.
void setStreamRole(GstElement* outputBin, const char* role, const char* restoreId = nullptr);

// True when the default output found no device and plays into a fake sink on the clock.
bool outputFellBack(GstElement* outputBin);

// For the default output only, with the bin in NULL: puts a silent sink on the clock in place
// of the desktop's output, or the desktop's output back (nothing changes when it is there).
// false when the bin has no default output.
bool setSilentOutput(GstElement* outputBin, bool silent);

// The kind of sink (its factory's name) the default output plays on, once the bin is READY or
// beyond; empty for an output named by the caller, and where no device was found.
QByteArray chosenOutput(GstElement* outputBin);

// For the default output only, with the bin in NULL: a new sink of the kind the desktop's
// output chose before, connected at once (READY) and put in the output's place, so that the
// pipeline starts on it without a look for a working sink first. false, and nothing changed,
// when it cannot be made or does not connect (its sound server is gone); the desktop's output
// then looks afresh.
bool connectChosenOutput(GstElement* outputBin, const QByteArray& factory);

// Linear gain for a volume in hundredths of a decibel: 0 and above is full, very low is silence.
double gainForVolume(long hundredthsDb);

inline constexpr const char* GainElementName = "vandrel-gain";
inline constexpr const char* VolumeElementName = "vandrel-volume";

// Sets the master volume (linear, 1 is full) of a bin made by makeOutputBin.
void setOutputVolume(GstElement* outputBin, double volume);

// Sees every buffer that leaves the master volume of a bin made by makeOutputBin, with its
// caps, on the bin's streaming thread: the sound as heard, after the gain and the volume.
struct TappedSound
{
    GstBuffer* buffer;
    GstCaps* caps;
};

// Returns the probe's id, or 0 when the bin has no master volume. The tap lives until
// untapOutput, which may be called from any thread.
gulong tapOutput(GstElement* outputBin, OutputTap tap);
void untapOutput(GstElement* outputBin, gulong id);
