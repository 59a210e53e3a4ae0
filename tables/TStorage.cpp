/*
 * Reads and writes an image of stored objects over a TStream: a header, the object data, then a
 * class table with a version for each class name. When writing, the constructor reserves the
 * header, each object's Store calls back into the write methods, and the classes met are collected
 * on the way. Finish then appends the table and fills in the header, so it must come after the
 * last object. When reading, the constructor loads the table first, because objects name their
 * classes by index into it. The typed reads go through ReadExact, and ChargeLoad limits the memory
 * an image can claim.
 */
#include "tables/TStorage.h"

#include "bytes/LittleEndian.h"
#include "services/Exceptions.h"
#include "tables/TFileStream.h"
#include "tables/TMemoryStream.h"
#include "tables/TStored.h"
#include "tables/TableConstants.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kelvaro {

using namespace tableconst;

namespace {

[[noreturn]] void corrupt(const std::string& what)
{
    throw EReadError("Stored data is corrupt: " + what);
}

// Counts the objects being read inside one another, refusing to go deeper
// than the image could sensibly nest (a crafted image could otherwise
// recurse until the stack runs out).
class NestingGuard {
public:
    explicit NestingGuard(int& depth)
        : m_depth(depth)
    {
        if (m_depth >= MaxObjectNesting)
            corrupt("objects nested too deeply");
        // Raised only once the check has passed: a constructor that throws never gets its
        // destructor run, so an earlier increment would not be taken back.
        ++m_depth;
    }
    ~NestingGuard() { --m_depth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& m_depth;
};

} // namespace

TStorage::TStorage(std::unique_ptr<TStream> stream, StorageMode mode, bool buffered)
    : m_stream(std::move(stream))
    , m_mode(mode)
    , m_buffered(buffered)
{
    m_streamPosition = m_stream->Position();
    m_headerPosition = m_streamPosition;
    if (m_buffered)
        m_buffer.resize(StorageBufferSize);
    if (m_mode == StorageMode::Read) {
        readHeader();
    } else {
        // Keeps the place of the header until Finish knows where the class table begins. Object
        // data therefore starts at StorageHeaderSize, the lowest table offset that readHeader
        // accepts.
        const std::uint8_t blank[StorageHeaderSize] = {};
        Write(blank, StorageHeaderSize);
    }
}

TStorage::~TStorage()
{
    // A writing storage that was not finished leaves an incomplete image;
    // pending bytes are still handed to the stream, errors are dropped since
    // a destructor cannot report them.
    if (m_mode == StorageMode::Write && !m_finished) {
        try {
            flushBuffer();
        } catch (...) {
        }
    }
}

std::unique_ptr<TStorage> TStorage::CreateInMemory()
{
    return std::make_unique<TStorage>(std::make_unique<TMemoryStream>(), StorageMode::Write);
}

std::unique_ptr<TStorage> TStorage::OpenMemory(std::vector<std::uint8_t> bytes)
{
    return std::make_unique<TStorage>(std::make_unique<TMemoryStream>(std::move(bytes)), StorageMode::Read);
}

std::unique_ptr<TStorage> TStorage::CreateFile(const std::filesystem::path& path)
{
    // The last argument turns buffering on, so a failing write may be reported only by a later
    // Write, Seek or Finish.
    return std::make_unique<TStorage>(
        std::make_unique<TFileStream>(path, FileMode::Create), StorageMode::Write, true);
}

std::unique_ptr<TStorage> TStorage::OpenFile(const std::filesystem::path& path)
{
    // The constructor reads the header and class table, so a file that is not a valid image is
    // refused here, before any object is read.
    return std::make_unique<TStorage>(
        std::make_unique<TFileStream>(path, FileMode::OpenRead), StorageMode::Read, true);
}

// Until Finish has run, the bytes of a writing storage have a blank header and no class table. The
// reference points into the stream, so it must not outlive the storage.
const std::vector<std::uint8_t>& TStorage::MemoryBytes() const
{
    const auto* memory = dynamic_cast<const TMemoryStream*>(m_stream.get());
    if (memory == nullptr)
        throw Exception("The storage is not held in memory");
    return memory->Bytes();
}

void TStorage::readHeader()
{
    std::uint8_t header[StorageHeaderSize];
    // Read stops at m_dataEnd, so the limit has to cover the header before its first byte can be
    // read.
    m_dataEnd = m_headerPosition + StorageHeaderSize;
    ReadExact(header, StorageHeaderSize);
    if (std::memcmp(header, StorageMagic, sizeof StorageMagic) != 0)
        corrupt("not a stored image");
    const std::uint32_t trailerOffset = littleEndian::read32(header + 4);
    const std::int64_t streamEnd = m_stream->Seek(0, SeekOrigin::End);
    // The offset counts from the header, so an image may begin anywhere in its stream: a header at
    // 100 and an offset of 50 put the table at 150.
    const std::int64_t trailer = m_headerPosition + trailerOffset;
    if (trailerOffset < StorageHeaderSize || trailer > streamEnd)
        corrupt("the class table lies outside the image");

    // The class table is read with the data limit moved to the end of the
    // stream, then the limit is set to the start of the trailer.
    m_loadBudget = LoadBudgetFor(streamEnd - m_headerPosition);
    Seek(trailer, SeekOrigin::Beginning);
    m_dataEnd = streamEnd;
    const std::uint16_t count = ReadWord();
    // Every entry takes at least three bytes, so no more than that can be read.
    const std::int64_t reserved = std::min<std::int64_t>(count, RemainingBytes() / 3);
    // Charges each entry together with its view in the sorted list below. A count of 1000 with 30
    // bytes left reserves only 10 entries, and the loop then fails when the bytes run out.
    ChargeLoad(reserved * static_cast<std::int64_t>(sizeof(ClassEntry) + sizeof(std::string_view)));
    m_classNames.reserve(static_cast<std::size_t>(reserved));
    for (std::uint16_t i = 0; i < count; ++i) {
        ClassEntry entry;
        entry.Version = ReadWord();
        ReadString(entry.Name);
        m_classNames.push_back(std::move(entry));
    }
    // A name listed twice is found among the sorted names, so that a table
    // of tens of thousands of names is checked in n log n steps, not n².
    std::vector<std::string_view> sorted;
    // The views point into the names held by m_classNames, which must not grow while they are in
    // use.
    sorted.reserve(m_classNames.size());
    for (const ClassEntry& entry : m_classNames)
        sorted.emplace_back(entry.Name);
    std::sort(sorted.begin(), sorted.end());
    const auto twice = std::adjacent_find(sorted.begin(), sorted.end());
    if (twice != sorted.end())
        corrupt("class " + std::string(*twice) + " is listed twice");
    if (RemainingBytes() != 0)
        corrupt("bytes follow the class table");
    // From here on the data ends where the class table starts, so no object can read into the
    // table.
    m_dataEnd = trailer;
    Seek(m_headerPosition + StorageHeaderSize, SeekOrigin::Beginning);
}

void TStorage::Finish()
{
    if (m_mode != StorageMode::Write || m_finished)
        return;
    // Taken before the table is written, since this is where it will start. position() includes
    // bytes still waiting in the buffer.
    const std::int64_t trailer = position();
    const std::int64_t offset = trailer - m_headerPosition;
    if (offset > std::numeric_limits<std::uint32_t>::max())
        throw EInOutError("The stored image is too large");
    WriteWord(static_cast<std::uint16_t>(m_classNames.size()));
    for (const ClassEntry& entry : m_classNames) {
        WriteWord(entry.Version);
        WriteString(entry.Name);
    }
    std::uint8_t header[StorageHeaderSize];
    std::memcpy(header, StorageMagic, sizeof StorageMagic);
    littleEndian::write32(header + 4, static_cast<std::uint32_t>(offset));
    const std::int64_t end = position();
    // Seek flushes before it moves, so the pending table bytes land behind the objects and not
    // over the header. The second Seek does the same for the header and leaves the stream just
    // after the image.
    Seek(m_headerPosition, SeekOrigin::Beginning);
    Write(header, StorageHeaderSize);
    Seek(end, SeekOrigin::Beginning);
    flushBuffer();
    m_finished = true;
}

void TStorage::flushBuffer()
{
    if (m_mode == StorageMode::Write && m_bufferIndex > 0) {
        const std::int32_t pending = m_bufferIndex;
        // Cleared before the stream is called, so that after a failed write the destructor does
        // not send the same bytes again.
        m_bufferIndex = 0;
        if (m_stream->Write(m_buffer.data(), pending) != pending)
            throw EInOutError("Cannot write the stored data");
        m_streamPosition += pending;
    }
}

void TStorage::fillBuffer()
{
    // Never fetches past m_dataEnd. At or beyond that limit the buffer stays empty, which tells
    // Read that the data has ended.
    const std::int64_t wanted = std::min<std::int64_t>(StorageBufferSize, m_dataEnd - m_streamPosition);
    m_bufferIndex = 0;
    m_bufferCount = 0;
    if (wanted <= 0)
        return;
    const std::int64_t got = m_stream->Read(m_buffer.data(), wanted);
    m_bufferCount = static_cast<std::int32_t>(std::max<std::int64_t>(got, 0));
    m_streamPosition += m_bufferCount;
}

// Gives fewer bytes than asked for when the data ends first, without raising an error; ReadExact
// is the variant that insists on the full count.
std::int64_t TStorage::Read(void* buffer, std::int64_t count)
{
    if (m_mode != StorageMode::Read)
        throw EInOutError("The storage is open for writing");
    count = std::min(count, RemainingBytes());
    if (count <= 0)
        return 0;
    if (!m_buffered) {
        const std::int64_t got = m_stream->Read(buffer, count);
        m_streamPosition += std::max<std::int64_t>(got, 0);
        return got;
    }
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        if (m_bufferIndex == m_bufferCount) {
            fillBuffer();
            if (m_bufferCount == 0)
                break;
        }
        const std::int64_t n = std::min<std::int64_t>(count - done, m_bufferCount - m_bufferIndex);
        std::memcpy(out + done, m_buffer.data() + m_bufferIndex, static_cast<std::size_t>(n));
        m_bufferIndex += static_cast<std::int32_t>(n);
        done += n;
    }
    return done;
}

std::int64_t TStorage::Write(const void* buffer, std::int64_t count)
{
    if (m_mode != StorageMode::Write)
        throw EInOutError("The storage is open for reading");
    if (count <= 0)
        return 0;
    if (!m_buffered) {
        if (m_stream->Write(buffer, count) != count)
            throw EInOutError("Cannot write the stored data");
        m_streamPosition += count;
        return count;
    }
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        // A full buffer is flushed only when more bytes arrive, so the last block stays pending
        // until a Seek, Finish or the destructor.
        if (m_bufferIndex == StorageBufferSize)
            flushBuffer();
        const std::int64_t n = std::min<std::int64_t>(count - done, StorageBufferSize - m_bufferIndex);
        std::memcpy(m_buffer.data() + m_bufferIndex, in + done, static_cast<std::size_t>(n));
        m_bufferIndex += static_cast<std::int32_t>(n);
        done += n;
    }
    return count;
}

std::int64_t TStorage::Seek(std::int64_t offset, SeekOrigin origin)
{
    std::int64_t target = offset;
    if (origin == SeekOrigin::Current)
        target += position();
    else if (origin == SeekOrigin::End)
        target += m_stream->Seek(0, SeekOrigin::End);
    if (m_mode == StorageMode::Write)
        flushBuffer();
    m_bufferIndex = 0;
    m_bufferCount = 0;
    m_streamPosition = m_stream->Seek(target, SeekOrigin::Beginning);
    return m_streamPosition;
}

std::int64_t TStorage::position() const
{
    // When reading, m_streamPosition is already past the whole buffer: 100 bytes fetched from
    // position 8 give 108, and with 30 of them consumed the result is 108 + 30 - 100 = 38. When
    // writing, m_bufferCount is 0 and the pending bytes are added.
    return m_buffered ? m_streamPosition + m_bufferIndex - m_bufferCount : m_streamPosition;
}

std::int32_t TStorage::LogicalPosition()
{
    // Object positions are kept in 32 bits, so reading or writing an object that starts beyond
    // 2147483647 raises an error.
    const std::int64_t here = position();
    if (here > std::numeric_limits<std::int32_t>::max())
        throw EInOutError("The stored image is too large");
    return static_cast<std::int32_t>(here);
}

std::int64_t TStorage::RemainingBytes()
{
    if (m_mode != StorageMode::Read)
        return 0;
    return std::max<std::int64_t>(m_dataEnd - position(), 0);
}

std::int64_t TStorage::LoadBudgetFor(std::int64_t imageBytes)
{
    // Clamped before the multiplication, so that a huge stream size cannot inflate the product. An
    // empty image still gets MinLoadBudget to work with.
    const std::int64_t bounded = std::clamp<std::int64_t>(imageBytes, 0, MaxLoadBudget);
    return std::min(MaxLoadBudget, MinLoadBudget + bounded * LoadBytesPerImageByte);
}

// Call this before allocating. Charges add up over the life of the storage and are never given
// back: with a budget of 1000 and 900 charged, 100 more passes and 101 is refused. Comparing with
// the remainder avoids overflow in the sum.
void TStorage::ChargeLoad(std::int64_t bytes)
{
    if (m_mode != StorageMode::Read)
        return;
    if (bytes < 0 || bytes > m_loadBudget - m_loadCharged)
        corrupt("the image claims more memory than its size allows (" + std::to_string(m_loadBudget)
            + " bytes for an image of this size)");
    m_loadCharged += bytes;
}

void TStorage::ReadExact(void* buffer, std::int64_t count)
{
    // Checked first, so that a request that is too large fails without consuming anything. The
    // second check catches a stream that delivers less than its size promised.
    if (count < 0 || count > RemainingBytes())
        throw EReadError("Read beyond the end of the stored data");
    if (Read(buffer, count) != count)
        throw EReadError("Read beyond the end of the stored data");
}

void TStorage::WriteBoolean(bool value)
{
    WriteByte(value ? 1 : 0);
}

void TStorage::WriteByte(std::uint8_t value)
{
    Write(&value, 1);
}

void TStorage::WriteWord(std::uint16_t value)
{
    std::uint8_t bytes[2];
    littleEndian::write16(bytes, value);
    Write(bytes, 2);
}

void TStorage::WriteSmallInt(std::int16_t value)
{
    WriteWord(static_cast<std::uint16_t>(value));
}

void TStorage::WriteLong(std::int32_t value)
{
    std::uint8_t bytes[4];
    littleEndian::write32(bytes, static_cast<std::uint32_t>(value));
    Write(bytes, 4);
}

void TStorage::WriteString(std::string_view text)
{
    const auto length = static_cast<std::uint8_t>(text.size() % 256);
    WriteByte(length);
    Write(text.data(), length);
}

bool TStorage::ReadBoolean()
{
    return ReadByte() != 0;
}

std::uint8_t TStorage::ReadByte()
{
    std::uint8_t value = 0;
    ReadExact(&value, 1);
    return value;
}

std::uint16_t TStorage::ReadWord()
{
    std::uint8_t bytes[2];
    ReadExact(bytes, 2);
    return littleEndian::read16(bytes);
}

std::int32_t TStorage::ReadLong()
{
    std::uint8_t bytes[4];
    ReadExact(bytes, 4);
    return static_cast<std::int32_t>(littleEndian::read32(bytes));
}

void TStorage::ReadString(std::string& text)
{
    const std::uint8_t length = ReadByte();
    // Charged before the string is allocated; the one-byte length limits it to 255 bytes.
    ChargeLoad(length);
    text.assign(length, '\0');
    if (length != 0)
        ReadExact(text.data(), length);
}

// Finds the name or appends it with version 0. Entries are never moved or removed, so an index
// already written to the image stays valid.
std::uint16_t TStorage::ClassIndex(std::string_view name)
{
    for (std::size_t i = 0; i < m_classNames.size(); ++i)
        if (m_classNames[i].Name == name)
            return static_cast<std::uint16_t>(i);
    // Index 0xFFFF marks a nil object, so the table holds at most 0xFFFF entries.
    if (m_classNames.size() >= NilClassIndex)
        throw Exception("The class table of the storage is full");
    m_classNames.push_back(ClassEntry { 0, std::string(name) });
    return static_cast<std::uint16_t>(m_classNames.size() - 1);
}

// A class absent from the table answers 0 and is added to it by the lookup.
std::uint16_t TStorage::GetClassVersion(TClass cls)
{
    return m_classNames[ClassIndex(cls->Name())].Version;
}

void TStorage::SetClassVersion(TClass cls, std::uint16_t version)
{
    m_classNames[ClassIndex(cls->Name())].Version = version;
}

// Under AllowNil a nil object takes two bytes, while any other takes five before its own data:
// class index, reference and presence byte. Without AllowNil there is no presence byte, so the
// reader must use the same setting as the writer.
void TStorage::WriteObject(const TStored* object)
{
    if (m_allowNil != 0 && object == nullptr) {
        // As an unsigned word this is 0xFFFF, which readObject compares with NilClassIndex.
        WriteSmallInt(-1);
        return;
    }
    if (object == nullptr)
        throw Exception("A nil object cannot be stored without AllowNil");
    const std::uint16_t index = ClassIndex(object->ClassName());
    WriteWord(index);
    // The position is that of the reference word, just after the class index; readObject records
    // the same place as start + 2.
    m_objects.push_back(ObjectEntry { LogicalPosition(), const_cast<TStored*>(object), index });
    WriteSmallInt(NewObjectReference);
    WriteObjectBody(object);
}

void TStorage::WriteObjectBody(const TStored* object)
{
    if (m_allowNil != 0) {
        WriteByte(object == nullptr ? 0 : 1);
        if (object == nullptr)
            return;
    }
    if (object == nullptr)
        throw Exception("A nil object cannot be stored without AllowNil");
    // Storing does not change an object; Store is non-const only because the
    // storage's class table is updated through it.
    const_cast<TStored*>(object)->Store(*this);
}

std::unique_ptr<TStored> TStorage::newLoadedObject(TClass cls)
{
    // The object itself and its entry in the list of objects read (whose
    // block may double as it grows).
    ChargeLoad(static_cast<std::int64_t>(cls->InstanceSize() + 2 * sizeof(ObjectEntry)));
    std::unique_ptr<TObject> blank = cls->NewBlankInstance();
    auto* stored = dynamic_cast<TStored*>(blank.get());
    if (stored == nullptr)
        corrupt("objects of class " + cls->Name() + " cannot be loaded");
    // Ownership passes to a TStored pointer, which frees the object if Load throws. Loaded runs
    // only after Load has returned normally.
    blank.release();
    std::unique_ptr<TStored> object(stored);
    object->Load(*this);
    object->Loaded();
    return object;
}

// The result may be the object passed in, a new one, a known one that already has an owner, or
// null, so the caller cannot assume that it owns what it gets.
TStored* TStorage::ReadObject(TStored* object)
{
    return readObject(object, ReferencePolicy::MayReferToKnown);
}

TStored* TStorage::readObject(TStored* object, ReferencePolicy policy)
{
    // An object created below also passes through ReadObjectOf, which has its own guard, so it
    // uses two levels of the nesting limit.
    NestingGuard guard(m_nesting);
    const std::int32_t start = LogicalPosition();
    const std::uint16_t classIndex = ReadWord();
    if (m_allowNil != 0 && classIndex == NilClassIndex)
        return nullptr;
    const auto reference = static_cast<std::int16_t>(ReadWord());
    // Without AllowNil the nil index also ends up here, as the table never holds more than 0xFFFF
    // entries.
    if (classIndex >= m_classNames.size())
        throw EClassNotFound("<unknown>");
    if (reference == NewObjectReference) {
        TClass cls = FindClass(m_classNames[classIndex].Name);
        // When the caller supplies an object, the class is only looked up, and the data is loaded
        // into that object further down.
        if (object == nullptr) {
            std::unique_ptr<TStored> created = ReadObjectOf(cls);
            if (created == nullptr)
                return nullptr;
            // Recorded while created still owns the object, so that it is freed if the list cannot
            // grow.
            m_objects.push_back(ObjectEntry { start + 2, created.get(), classIndex });
            return created.release();
        }
    }
    // The caller of ReadNewObject owns what it gets, so an image must not be
    // able to hand it a known object that belongs to somebody else.
    if (policy == ReferencePolicy::NewOnly)
        corrupt("reference to an existing object where a new one must be stored");
    TStored* target = object;
    if (target == nullptr) {
        if (reference < 0 || static_cast<std::size_t>(reference) >= m_knownObjects.size())
            corrupt("reference to an unknown object");
        target = dynamic_cast<TStored*>(m_knownObjects[static_cast<std::size_t>(reference)]);
        if (target == nullptr)
            corrupt("reference to an object that cannot be loaded");
    }
    // The presence byte exists only under AllowNil, as WriteObjectBody writes it.
    if (m_allowNil != 0 && ReadByte() == 0)
        return nullptr;
    // A reference to a known object is followed by a body too, which is loaded over that object's
    // present state.
    target->Load(*this);
    target->Loaded();
    return target;
}

// With no object passed in and NewOnly as the policy, the result is either null or freshly made,
// which is what allows the unique_ptr to take it.
std::unique_ptr<TStored> TStorage::ReadNewObject()
{
    return std::unique_ptr<TStored>(readObject(nullptr, ReferencePolicy::NewOnly));
}

// Reads what WriteObjectBody wrote. No class is recorded there, so cls must be the class of the
// object that was stored.
std::unique_ptr<TStored> TStorage::ReadObjectOf(TClass cls)
{
    NestingGuard guard(m_nesting);
    if (m_allowNil != 0 && ReadByte() == 0)
        return nullptr;
    return newLoadedObject(cls);
}

} // namespace kelvaro
