#pragma once
// The entry of each fuzz target (see fuzz_targets.h for the table that names them).
#include <cstddef>
#include <cstdint>

int FuzzBdfFont(const uint8_t* data, size_t size);
int FuzzBdfToPcf(const uint8_t* data, size_t size);
int FuzzPcfFont(const uint8_t* data, size_t size);
int FuzzPcfRelayout(const uint8_t* data, size_t size);
int FuzzPcfInformation(const uint8_t* data, size_t size);
int FuzzSnfInformation(const uint8_t* data, size_t size);
int FuzzOpenFontFile(const uint8_t* data, size_t size);
int FuzzFontsScale(const uint8_t* data, size_t size);
int FuzzFontDirectory(const uint8_t* data, size_t size);
int FuzzScanText(const uint8_t* data, size_t size);
int FuzzToOtb(const uint8_t* data, size_t size);
int FuzzToTtf(const uint8_t* data, size_t size);
int FuzzToPsf(const uint8_t* data, size_t size);
int FuzzScale(const uint8_t* data, size_t size);
int FuzzPsfFont(const uint8_t* data, size_t size);
int FuzzHexFont(const uint8_t* data, size_t size);
int FuzzOtbFont(const uint8_t* data, size_t size);
