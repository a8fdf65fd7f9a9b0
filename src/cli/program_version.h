#pragma once
// The version line both programs print for --version.

// "NAME (Norvane Font Tool) VERSION" on standard output; the version is the project's.
void PrintVersion(const char* program);
