#pragma once

// The byte stream that stored objects are written to and read from.
//
// A storage stands in front of an underlying stream (memory or a file) and is
// opened either for writing or for reading. It offers typed little-endian
// values, a class table that records a format version under each class name,
// and the writing and reading of whole objects by class index or by a class
// the reader already knows.
//
// Image layout. The class table is only complete once every object has been
// written, so it travels as a trailer, found through a fixed header:
//
//   header   4 bytes  "KVST"
//            4 bytes  offset of the trailer from the start of the header (32-bit, little-endian)
//   data     the values and objects, as written
//   trailer  2 bytes  number of class entries
//            per entry: 2 bytes version, 1 length byte, then the class name
//
// A reading storage checks the header, loads the trailer and then reads the
// data from its start; it refuses every read beyond the end of the data with
// EReadError, so that a truncated or corrupt image never reads into the class
// table or past the stream. A writing storage reserves the header when it is
// created and writes the trailer and the header's offset in Finish.

#include "tables/ClassRegistry.h"
#include "tables/TStream.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro {

class TStored;
class TObject;

enum class StorageMode { Write, Read };

class TStorage : public TStream {
public:
    struct ClassEntry {
        std::uint16_t Version = 0;
        std::string Name;
    };
    // An object written with WriteObject (Position: where its reference field
    // begins; ClassIndex: its entry in the class table), or one that
    // ReadObject created (Position and ClassIndex as read).
    struct ObjectEntry {
        std::int32_t Position = 0;
        TObject* Object = nullptr;
        std::uint16_t ClassIndex = 0;
    };

    // Opens a storage over stream at its present position. For reading, the
    // header and the class table are read at once (EReadError when they are
    // not sound). A buffered storage keeps a buffer in front of the stream.
    TStorage(std::unique_ptr<TStream> stream, StorageMode mode, bool buffered = false);
    ~TStorage() override;

    static std::unique_ptr<TStorage> CreateInMemory();
    static std::unique_ptr<TStorage> OpenMemory(std::vector<std::uint8_t> bytes);
    static std::unique_ptr<TStorage> CreateFile(const std::filesystem::path& path);
    static std::unique_ptr<TStorage> OpenFile(const std::filesystem::path& path);

    // Writing: flushes the buffer, writes the class table and completes the
    // header. Must be called once when everything has been written; the image
    // is incomplete before.
    void Finish();
    // The underlying stream; for a storage made by CreateInMemory, the bytes
    // of the finished image are MemoryBytes().
    TStream& Underlying() { return *m_stream; }
    const std::vector<std::uint8_t>& MemoryBytes() const;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;

    // Typed values. The readers raise EReadError when the data ends first.
    void WriteBoolean(bool value);
    void WriteByte(std::uint8_t value);
    void WriteWord(std::uint16_t value);
    void WriteSmallInt(std::int16_t value);
    void WriteLong(std::int32_t value);
    // One length byte (the length modulo 256), then that many bytes of text.
    void WriteString(std::string_view text);
    bool ReadBoolean();
    std::uint8_t ReadByte();
    std::uint16_t ReadWord();
    std::int32_t ReadLong();
    void ReadString(std::string& text);
    // Reads exactly count bytes or raises EReadError.
    void ReadExact(void* buffer, std::int64_t count);

    // Class table.
    std::uint16_t ClassIndex(std::string_view name);
    std::uint16_t GetClassVersion(TClass cls);
    void SetClassVersion(TClass cls, std::uint16_t version);
    const std::vector<ClassEntry>& ClassNames() const { return m_classNames; }

    // Objects. Writing a null object is allowed only under AllowNil, and an
    // object must be a TStored to be written. ReadNewObject and ReadObjectOf
    // hand a new object to the caller, who owns it; ReadNewObject refuses an
    // image that refers to a known object instead. ReadObject(nullptr) hands
    // over a new object or returns a known one, which the caller must not
    // free; ReadObject(obj) loads obj in place.
    void WriteObject(const TStored* object);
    void WriteObjectBody(const TStored* object);
    TStored* ReadObject(TStored* object);
    std::unique_ptr<TStored> ReadNewObject();
    std::unique_ptr<TStored> ReadObjectOf(TClass cls);
    const std::vector<ObjectEntry>& Objects() const { return m_objects; }
    std::vector<TObject*>& KnownObjects() { return m_knownObjects; }

    // Positions are 32-bit in what the storage records; beyond that
    // LogicalPosition raises EInOutError rather than wrap.
    std::int32_t LogicalPosition();
    // Reading: the bytes of data not yet read.
    std::int64_t RemainingBytes();

    // Reading: everything that loading the image allocates (table blocks,
    // objects, texts, the storage's own lists) is charged here before it is
    // allocated. ChargeLoad raises EReadError, and allocates nothing, when
    // the charges would pass the budget; charges are never given back, so a
    // load allocates at most LoadBudget() bytes in all.
    void ChargeLoad(std::int64_t bytes);
    std::int64_t LoadBudget() const { return m_loadBudget; }
    std::int64_t LoadCharged() const { return m_loadCharged; }
    // The budget of an image of that many bytes.
    static std::int64_t LoadBudgetFor(std::int64_t imageBytes);

    std::uint16_t AllowNil() const { return m_allowNil; }
    void SetAllowNil(std::uint16_t allowNil) { m_allowNil = allowNil; }
    bool Buffered() const { return m_buffered; }
    std::int32_t BufferIndex() const { return m_bufferIndex; }
    std::int32_t BufferCount() const { return m_bufferCount; }
    StorageMode Mode() const { return m_mode; }

private:
    void readHeader();
    std::int64_t position() const;
    void flushBuffer();
    void fillBuffer();
    enum class ReferencePolicy { MayReferToKnown, NewOnly };
    TStored* readObject(TStored* object, ReferencePolicy policy);
    std::unique_ptr<TStored> newLoadedObject(TClass cls);

    std::unique_ptr<TStream> m_stream;
    StorageMode m_mode = StorageMode::Write;
    bool m_buffered = false;
    bool m_finished = false;
    // Reading: bytes of m_buffer not yet consumed run from m_bufferIndex to
    // m_bufferCount. Writing: m_bufferIndex bytes wait to be written and
    // m_bufferCount stays 0. Either way the logical position is the underlying
    // position plus m_bufferIndex minus m_bufferCount.
    std::vector<std::uint8_t> m_buffer;
    std::int32_t m_bufferIndex = 0;
    std::int32_t m_bufferCount = 0;
    std::int64_t m_streamPosition = 0; // position of the underlying stream, tracked here
    std::int64_t m_headerPosition = 0;
    std::int64_t m_dataEnd = 0; // reading: where the data ends and the trailer begins
    int m_nesting = 0; // depth of objects being read inside one another
    // Reading: 0 <= m_loadCharged <= m_loadBudget, always.
    std::int64_t m_loadBudget = 0;
    std::int64_t m_loadCharged = 0;
    std::uint16_t m_allowNil = 0;
    std::vector<ClassEntry> m_classNames;
    std::vector<ObjectEntry> m_objects;
    std::vector<TObject*> m_knownObjects;
};

} // namespace kelvaro
