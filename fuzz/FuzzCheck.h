#pragma once

#include <QByteArray>

#include <cstdio>
#include <cstdlib>

// Inputs beyond this size teach the fuzzer nothing new and only slow it down.
inline constexpr size_t maxInputSize = 64 * 1024;

inline QByteArray fuzzInput(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A broken property is a finding: abort so that libFuzzer keeps the input.
inline void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}
