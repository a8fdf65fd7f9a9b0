#pragma once
// Thin file-handle layer over POSIX: the only place font files meet the OS.
#include <cstdint>

using FileHandle = int;  // -1 means failure

// Open flag bits the layer looks at; every other bit is accepted and ignored.
constexpr unsigned OpenWriteOnly = 0x0001;      // create or truncate, write access
constexpr unsigned OpenReadWrite = 0x0002;      // create or truncate, read-write access
constexpr unsigned OpenAppend = 0x0008;         // refused
constexpr unsigned OpenFontRead = 0x8000;       // the word used to read a font file
constexpr unsigned OpenFontWrite = 0x8301;      // the word used to write a font file
constexpr unsigned FontFilePermission = 0x1B6;  // 0666, less the umask

FileHandle OpenFileHandle(const char* name, unsigned flags, unsigned permission);
int CloseFileHandle(FileHandle handle);
// Bytes read, 0 at the end of the file, -1 on error.
int ReadFileHandle(FileHandle handle, void* buffer, unsigned count);
// Bytes written; anything other than count is a failure.
int WriteFileHandle(FileHandle handle, const void* buffer, unsigned count);
// There is no seeking: always -1.
long SeekFileHandle(FileHandle handle, long offset, int whence);
int DeleteFileByName(const char* name);
