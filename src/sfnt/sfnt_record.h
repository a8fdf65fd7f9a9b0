#pragma once
// The fixed parts of the tables as records. Each record lists its fields once, in file
// order, in a static Fields(record, visit) that calls visit(field, field, ...); from that
// one list the record is written, read back, and its size in the file known at compile
// time (each table's header checks it against the format's with a static_assert).
// Fields are fixed-width integers (LONGDATETIME an int64_t, Fixed an int32_t), arrays of
// them, or records.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "bytes/byte_reader.h"
#include "bytes/table_writer.h"

template <typename T>
struct SfntIsArray : std::false_type {};
template <typename T, size_t N>
struct SfntIsArray<std::array<T, N>> : std::true_type {};

template <typename T>
constexpr size_t SfntFieldBytes();

template <typename R>
constexpr size_t SfntRecordBytes() {
  size_t bytes = 0;
  R record{};
  R::Fields(record, [&](auto&... fields) {
    bytes = (SfntFieldBytes<std::remove_cvref_t<decltype(fields)>>() + ... + 0);
  });
  return bytes;
}

template <typename T>
constexpr size_t SfntFieldBytes() {
  if constexpr (std::is_integral_v<T>) {
    return sizeof(T);
  } else if constexpr (SfntIsArray<T>::value) {
    return std::tuple_size_v<T> * SfntFieldBytes<typename T::value_type>();
  } else {
    return SfntRecordBytes<T>();
  }
}

template <typename R>
void SfntPutRecord(TableWriter& out, const R& record);

template <typename T>
void SfntPutField(TableWriter& out, const T& field) {
  if constexpr (std::is_integral_v<T>) {
    using U = std::make_unsigned_t<T>;
    const auto v = static_cast<U>(field);
    if constexpr (sizeof(T) == 1) {
      TablePut8(out, v);
    } else if constexpr (sizeof(T) == 2) {
      TablePut16(out, v);
    } else if constexpr (sizeof(T) == 4) {
      TablePut32(out, v);
    } else {
      static_assert(sizeof(T) == 8);
      TablePut32(out, static_cast<uint32_t>(v >> 32));
      TablePut32(out, static_cast<uint32_t>(v));
    }
  } else if constexpr (SfntIsArray<T>::value) {
    for (const auto& element : field) SfntPutField(out, element);
  } else {
    SfntPutRecord(out, field);
  }
}

// The one serialiser of every record.
template <typename R>
void SfntPutRecord(TableWriter& out, const R& record) {
  R::Fields(record, [&](const auto&... fields) { (SfntPutField(out, fields), ...); });
}

template <typename R>
bool SfntReadRecord(ByteReader& in, R& record);

template <typename T>
bool SfntReadField(ByteReader& in, T& field) {
  if constexpr (std::is_integral_v<T>) {
    uint8_t b[sizeof(T)];
    if (!ByteGetBytes(in, b, sizeof(T))) return false;
    uint64_t v = 0;
    for (uint8_t byte : b) v = v << 8 | byte;
    field = static_cast<T>(static_cast<std::make_unsigned_t<T>>(v));
    return true;
  } else if constexpr (SfntIsArray<T>::value) {
    for (auto& element : field) {
      if (!SfntReadField(in, element)) return false;
    }
    return true;
  } else {
    return SfntReadRecord(in, field);
  }
}

// Reads the record's fields big-endian from the reader's position; false when the data end
// first (the fields read so far are then set).
template <typename R>
bool SfntReadRecord(ByteReader& in, R& record) {
  bool ok = true;
  R::Fields(record, [&](auto&... fields) { ok = (SfntReadField(in, fields) && ...); });
  return ok;
}
