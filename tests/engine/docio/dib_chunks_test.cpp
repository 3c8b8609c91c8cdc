/*
 * Exercises the storing of packed device-independent bitmaps as records and the byte-stream
 * classes beneath them. Images built by MakeDib are sized and laid out for each header kind,
 * written as a record and read back, and damaged chunk records built by ChunkRecord are fed to the
 * reader, where every failure must leave the output block empty and, for most cases, the stream on
 * the following 2007 record. The limiting sink, the typed reader and writer and the stdio stream
 * are checked in both byte orders, and GlobalBlock's copying, hand-over and allocation failure
 * close the file. Each test starts from a fresh stream table, and TearDown resets the
 * allocation-failure setting so one test's injection cannot reach the next.
 */
#include "engine/docio/dib_chunks.h"

#include <gtest/gtest.h>

#include "tests/support/scratch_folder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <new>
#include <cstdio>
#include <vector>

#include "engine/core/memory.h"
#include "seed_files.h"

namespace {

// Stores v little-endian in the first `bytes` bytes, low byte first; a 2-byte store drops the
// upper half.
void PutLE(uint8_t* p, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Builds an info-headed image of n bytes: 40 header bytes, 4 bytes per colour for up to 8 bits,
// and rows padded to 4 bytes times the absolute height. For 10 × 10 at 8 bits that is 40 + 1024 +
// 12 × 10 = 1184, a row taking (80 + 31) / 32 × 4 = 12 bytes.
GlobalBlock MakeDib(int32_t width, int32_t height, uint16_t bits, uint32_t extra = 0) {
    uint32_t n = 40 + (bits <= 8 ? (4u << bits) : 0) +
                 ((uint32_t(width) * bits + 31) / 32) * 4 * uint32_t(height < 0 ? -height : height);
    GlobalBlock dib(n + extra);
    uint8_t* b = dib.Bytes();
    // Only the header size, width, height, planes and bit count are set.
    PutLE(b, 40, 4);
    PutLE(b + 4, uint32_t(width), 4);
    PutLE(b + 8, uint32_t(height), 4);
    PutLE(b + 12, 1, 2);
    PutLE(b + 14, bits, 2);
    // A repeating pattern fills the colours and rows, so a byte lost or moved in a round trip
    // shows in the comparison.
    for (uint32_t i = 40; i < n; ++i) b[i] = uint8_t(i * 13);
    return dib;
}

class DibChunks : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(InitStreamTable()); }
    // Allocation-failure injection is reset before the stream table is freed, so a test that fails
    // while it is set does not carry it into the next.
    void TearDown() override {
        SetAllocFailureAfter(0);
        FreeStreamTable();
    }
};

TEST_F(DibChunks, RecordLengthOfA10By10ByteImage) {
    GlobalBlock dib = MakeDib(10, 10, 8);
    // The packed image is 1184 bytes and its record 12 more, 1196.
    EXPECT_EQ(PackedDibBytes(dib.Bytes(), dib.Size()), 1184u);
    EXPECT_EQ(DibRecordLength(dib), 1196u);
    GlobalBlock upside = MakeDib(10, -10, 8);
    // A negative height (top-down rows) is measured by its size and gives the same length.
    EXPECT_EQ(DibRecordLength(upside), 1196u);
    // At 24 bits there is no colour table: 3 pixels take 9 bytes padded to 12, so 12 + 40 + 12 × 2
    // = 76.
    EXPECT_EQ(DibRecordLength(MakeDib(3, 2, 24)), 12u + 40u + 12u * 2);
}

// Where the bits begin and how many bytes the header describes, for each kind of header;
// a header, colour table, mask set or row block running past the block is unsound.
TEST_F(DibChunks, LayoutsOfEachHeaderKindAndTruncations) {
    struct Case {
        const char* name;
        uint32_t header;  // header bytes
        int32_t width, height;
        uint16_t bits;
        // Compression uses the bitmap header's codes: 0 none, 1 RLE8, 3 bit fields, 4 JPEG.
        uint32_t compression, colorsUsed, imageSize;
        uint32_t offset, total;  // expected; total 0: unsound
    };
    // Worked layouts: a core header has 3-byte colours, so at 8 bits the rows start at 12 + 768;
    // sixteen used colours shrink an info table to 64 bytes; bit fields add three 4-byte masks
    // after a 40-byte header (52) but none after a 124-byte one; RLE8 takes its imageSize of 10
    // after the full 1024-byte table. RLE top-down, RLE at 24 bits, RLE with no size, bit fields
    // at 24 bits, JPEG, a 20-byte header, zero width, 2 bits and 0x40000000 colours (a 2^32-byte
    // table) are all unsound.
    const Case cases[] = {
        { "core 8-bit", 12, 4, 2, 8, 0, 0, 0, 12 + 256 * 3, 12 + 768 + 8 },
        { "core 24-bit", 12, 3, 2, 24, 0, 0, 0, 12, 12 + 24 },
        { "info 8-bit, 16 colours used", 40, 4, 2, 8, 0, 16, 0, 40 + 64, 40 + 64 + 8 },
        { "info 32-bit bit fields", 40, 2, -2, 32, 3, 0, 0, 52, 52 + 16 },
        { "v5 32-bit bit fields: masks inside", 124, 2, -2, 32, 3, 0, 0, 124, 124 + 16 },
        { "RLE8", 40, 4, 2, 8, 1, 0, 10, 40 + 1024, 40 + 1024 + 10 },
        { "RLE8 top-down", 40, 4, -2, 8, 1, 0, 10, 0, 0 },
        { "RLE8 of 24 bits", 40, 4, 2, 24, 1, 0, 10, 0, 0 },
        { "RLE8 without size", 40, 4, 2, 8, 1, 0, 0, 0, 0 },
        { "bit fields of 24 bits", 40, 4, 2, 24, 3, 0, 0, 0, 0 },
        { "JPEG", 40, 4, 2, 24, 4, 0, 0, 0, 0 },
        { "header of 20", 20, 4, 2, 24, 0, 0, 0, 0, 0 },
        { "zero width", 40, 0, 2, 24, 0, 0, 0, 0, 0 },
        { "2 bits", 40, 4, 2, 2, 0, 0, 0, 0, 0 },
        { "colours past 2^31", 40, 4, 2, 8, 0, 0x40000000, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The buffer holds the expected total or, for unsound cases, enough bytes for every header
        // field the case writes.
        std::vector<uint8_t> b(std::max<uint32_t>(c.total, std::max<uint32_t>(c.header, 40) + 4), 0);
        PutLE(b.data(), c.header, 4);
        // A 12-byte core header keeps width, height, planes and bits as 16-bit fields; longer
        // headers use 32-bit width and height and add compression, image size and colours used.
        if (c.header == 12) {
            PutLE(b.data() + 4, uint32_t(c.width), 2);
            PutLE(b.data() + 6, uint32_t(c.height), 2);
            PutLE(b.data() + 8, 1, 2);
            PutLE(b.data() + 10, c.bits, 2);
        } else {
            PutLE(b.data() + 4, uint32_t(c.width), 4);
            PutLE(b.data() + 8, uint32_t(c.height), 4);
            PutLE(b.data() + 12, 1, 2);
            PutLE(b.data() + 14, c.bits, 2);
            PutLE(b.data() + 16, c.compression, 4);
            PutLE(b.data() + 20, c.imageSize, 4);
            PutLE(b.data() + 32, c.colorsUsed, 4);
        }
        PackedDibLayout layout{};
        // Parsing succeeds exactly for the cases with a nonzero total, and PackedDibBytes answers
        // 0 for the rest.
        EXPECT_EQ(ParsePackedDib(b.data(), uint32_t(b.size()), &layout), c.total != 0);
        EXPECT_EQ(PackedDibBytes(b.data(), uint32_t(b.size())), c.total);
        if (!c.total) continue;
        EXPECT_EQ(layout.bitsOffset, c.offset);
        EXPECT_EQ(layout.totalBytes, c.total);
        // One byte short anywhere: the header, the colours or masks, or the rows.
        for (uint32_t cut : { c.header - 1, c.offset - 1, c.total - 1 })
            EXPECT_FALSE(ParsePackedDib(b.data(), cut, &layout)) << cut;
    }
}

TEST_F(DibChunks, WritesBigEndianChunkAndReadsItBack) {
    GlobalBlock dib = MakeDib(10, 10, 8);
    StreamHandle h;
    ASSERT_EQ(OpenMemoryStream(0, &h), kResultOK);
    ASSERT_EQ(WriteDibRecord(h, dib), kResultOK);
    // An empty 2007 record follows the image record so the reader's stopping point can be checked.
    ASSERT_EQ(StreamWriteRecord(h, 0, 2007, nullptr), kResultOK);
    ASSERT_EQ(CloseStream(h), kResultOK);
    uint32_t n = 0;
    uint8_t* bytes = static_cast<uint8_t*>(TakeStreamBytes(h, &n));
    // The 8-byte record head, the 1196-byte record and the empty 2007 record's 8-byte head.
    ASSERT_EQ(n, 8u + 1196u + 8u);
    SaveFuzzSeed("codecs_fuzz", "picture", bytes, n);
    // The leading 16 bytes are compared with fixed values, which pins the record head and the
    // start of the chunk head.
    const uint8_t head[16] = { 0xac, 0x04, 0, 0, 0x42, 0x1f, 0, 0, 0x20, 0x42, 0x49, 0x44, 0, 0, 0, 2 };
    EXPECT_EQ(std::memcmp(bytes, head, 16), 0);

    // The stream reads the taken buffer where it lies.
    ASSERT_EQ(OpenMemoryStreamOnBuffer(bytes, n, &h), kResultOK);
    uint32_t tag, length;
    // The record header is consumed first; ReadDibRecord receives only the payload length.
    ASSERT_EQ(StreamReadRecordHeader(h, &tag, &length), kResultOK);
    GlobalBlock back;
    EXPECT_EQ(ReadDibRecord(h, length, &back), kResultOK);
    // Reading returns the packed image alone, 1184 bytes, without the 12 bytes the record adds.
    ASSERT_EQ(back.Size(), 1184u);
    EXPECT_EQ(std::memcmp(back.Bytes(), dib.Bytes(), 1184), 0);
    // The read ends on the next record, whose tag is 2007.
    EXPECT_EQ(StreamPeekRecordTag(h), 2007u);
    DiscardStream(h);
}

// Builds a record 8002 around a chunk head and body.
std::vector<uint8_t> ChunkRecord(uint32_t magic, uint32_t version, uint32_t count, const std::vector<uint8_t>& body,
                                 uint32_t recordLength = 0) {
    // Room for the 8-byte record head, a 12-byte chunk head, the body and an empty 8-byte record
    // after it.
    std::vector<uint8_t> r(8 + 12 + body.size() + 8, 0);
    // A nonzero recordLength replaces the true length 12 + body size, so a case can claim a record
    // shorter than its contents.
    uint32_t len = recordLength ? recordLength : uint32_t(12 + body.size());
    PutLE(r.data(), len, 4);
    PutLE(r.data() + 4, 8002, 4);
    // Magic, version and count are stored big-endian, most significant byte first, unlike the
    // little-endian record head.
    for (int i = 0; i < 4; ++i) {
        r[8 + i] = uint8_t(magic >> (24 - 8 * i));
        r[12 + i] = uint8_t(version >> (24 - 8 * i));
        r[16 + i] = uint8_t(count >> (24 - 8 * i));
    }
    std::copy(body.begin(), body.end(), r.begin() + 20);
    PutLE(r.data() + 20 + body.size() + 4, 2007, 4);  // an empty 2007 after it
    return r;
}

TEST_F(DibChunks, UnreadableChunksGiveNoImageAndKeepTheStreamInStep) {
    GlobalBlock dib = MakeDib(4, 4, 8);
    std::vector<uint8_t> body(dib.Bytes(), dib.Bytes() + dib.Size());
    std::vector<uint8_t> shortHeader = body;
    PutLE(shortHeader.data() + 8, 400, 4);  // 400 rows claimed in a block of 4
    struct Case { const char* name; std::vector<uint8_t> record; ResultCode rc; };
    // Version 3, another magic and a count of 0 read without error yet give no image; a count
    // beyond the record's payload, or an image whose header claims 400 rows where its count holds
    // 4, gives kResultRecordLong.
    const Case cases[] = {
        { "version 3", ChunkRecord(kDibChunkMagic, 3, uint32_t(body.size()), body), kResultOK },
        { "other magic", ChunkRecord(0x12345678, 2, uint32_t(body.size()), body), kResultOK },
        { "no data", ChunkRecord(kDibChunkMagic, 2, 0, {}), kResultOK },
        { "count past the record", ChunkRecord(kDibChunkMagic, 2, 0x7ffffff0, body), kResultRecordLong },
        { "count past the record, small", ChunkRecord(kDibChunkMagic, 2, uint32_t(body.size() + 2), body),
          kResultRecordLong },
        { "header larger than count", ChunkRecord(kDibChunkMagic, 2, uint32_t(body.size()), shortHeader),
          kResultRecordLong },
        { "record shorter than chunk head", ChunkRecord(kDibChunkMagic, 2, 0, {}, 6), kResultRecordLong },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamHandle h;
        ASSERT_EQ(OpenMemoryStreamCopy(c.record.data(), uint32_t(c.record.size()), &h), kResultOK);
        uint32_t tag, length;
        ASSERT_EQ(StreamReadRecordHeader(h, &tag, &length), kResultOK);
        // The output starts as a 1 × 1 image, so the emptiness check shows every case clears it
        // rather than leaving it as it was.
        GlobalBlock back = MakeDib(1, 1, 8);
        // For the 0x7ffffff0 count no allocation may be requested: the count is refused against
        // the record length first.
        uint64_t before = AllocRequestCount();
        EXPECT_EQ(ReadDibRecord(h, length, &back), c.rc);
        EXPECT_TRUE(back.Empty());
        if (std::string(c.name) == "count past the record") {
            EXPECT_EQ(AllocRequestCount(), before);
        }
        // That record claims only 6 of the 12 chunk-head bytes that follow, so where the stream
        // stops after it is left unchecked.
        if (std::string(c.name) != "record shorter than chunk head") {
            EXPECT_EQ(StreamPeekRecordTag(h), 2007u);
        }
        DiscardStream(h);
    }
}

TEST_F(DibChunks, FailedWriteLeavesTheStreamWhereTheRecordBegan) {
    StreamHandle h;
    ASSERT_EQ(OpenMemoryStream(0, &h), kResultOK);
    // A 10-byte record (8-byte head and 2 bytes) comes first, so the stream stands at 10 when the
    // image record starts.
    ASSERT_EQ(StreamWriteRecord(h, 2, 2007, "xx"), kResultOK);
    // A header that claims more rows than the block holds.
    GlobalBlock dib = MakeDib(4, 4, 8);
    // Height 40 in a block that holds 4 rows.
    PutLE(dib.Bytes() + 8, 40, 4);
    EXPECT_EQ(WriteDibRecord(h, dib), kResultBadStreamKind);
    uint32_t pos = 0;
    EXPECT_EQ(StreamTell(h, &pos), kResultOK);
    // After the failure the position is back at 10, where the image record would have begun.
    EXPECT_EQ(pos, 10u);
    DiscardStream(h);
    // A stream that runs out of room mid-chunk.
    uint8_t small[64];
    // A 64-byte view cannot hold the 1196-byte record, so the write fails part way through.
    ASSERT_EQ(OpenViewStream(small, sizeof small, &h), kResultOK);
    EXPECT_EQ(WriteDibRecord(h, MakeDib(10, 10, 8)), kResultBadStreamKind);
    DiscardStream(h);
}

TEST_F(DibChunks, LimitingSinkStopsAtItsLimit) {
    StreamHandle h;
    ASSERT_EQ(OpenMemoryStreamCopy("abcdefghij", 10, &h), kResultOK);
    {
        StreamHandleByteStream bytes(h);
        // Wrapping the handle as a byte stream shows all ten bytes available.
        EXPECT_EQ(bytes.BytesAvailable(), 10);
        {
            // A sink limited to 4 of the 10 bytes reports 4 both as available and as its size.
            vmz_CLimitingReadSink sink(bytes, 4);
            EXPECT_EQ(sink.BytesAvailable(), 4);
            EXPECT_EQ(sink.Size(), 4);
            char buf[8] = {};
            try {
                // A 6-byte read past the 4-byte limit throws std::underflow_error after copying
                // the 4 bytes it had, as the memcmp below shows.
                sink.Read(buf, 6);
                ADD_FAILURE() << "no underflow";
            } catch (const std::underflow_error& e) {
                EXPECT_STREQ(e.what(), "vmz_CLimitingReadSink - underflow");
            }
            EXPECT_EQ(std::memcmp(buf, "abcd", 4), 0);
            // The sink only reads: a write throws std::overflow_error.
            EXPECT_THROW(sink.Write(buf, 1), std::overflow_error);
        }
        {
            // The first sink took a to d, so this one starts at 'e'; it reads one byte of its 3
            // and its destruction skips the other two.
            vmz_CLimitingReadSink sink(bytes, 3);
            char c;
            sink.Read(&c, 1);
            EXPECT_EQ(c, 'e');
        }  // the rest of the limit is dropped
        TypedReader reader(bytes, false);
        // 'f' and 'g' went with the dropped limit, so the next byte is 'h'.
        EXPECT_EQ(reader.ReadU8(), 'h');
        // Only 'i' and 'j' remain, too few for a 32-bit read, which throws YrnErrTag.
        EXPECT_THROW(reader.ReadU32(), YrnErrTag);
    }
    DiscardStream(h);
}

TEST_F(DibChunks, TypedValuesInBothByteOrders) {
    StreamHandle h;
    ASSERT_EQ(OpenMemoryStream(0, &h), kResultOK);
    {
        StreamHandleByteStream bytes(h);
        // Both writers append to the same stream; each fixes only its own byte order.
        TypedWriter big(bytes, true), little(bytes, false);
        big.WriteU32(0x01020304);
        little.WriteU32(0x01020304);
        big.WriteI16(-2);
        big.WriteDouble(1.5);
        const uint16_t words[2] = { 0x0102, 0x0304 };
        big.WriteArray16(words, 2);
        little.WriteFloat(2.5f);
    }
    ASSERT_EQ(StreamSeek(h, 0, 0), kResultOK);
    {
        StreamHandleByteStream bytes(h);
        // 4 + 4 + 2 + 8 + 4 + 4 = 26 bytes were written.
        EXPECT_EQ(bytes.BytesAvailable(), 4 + 4 + 2 + 8 + 4 + 4);
        TypedReader big(bytes, true), little(bytes, false);
        uint8_t first;
        big.ReadBytes(&first, 1);
        // The big-endian writer put the most significant byte first.
        EXPECT_EQ(first, 1);
        // Skipping the rest of the first word puts the little-endian reader at the start of the
        // little-endian word.
        big.Skip(3);
        EXPECT_EQ(little.ReadU32(), 0x01020304u);
        EXPECT_EQ(big.ReadI16(), -2);
        EXPECT_EQ(big.ReadDouble(), 1.5);
        uint16_t words[2];
        big.ReadArray16(words, 2);
        // Array elements are ordered one 16-bit word at a time.
        EXPECT_EQ(words[1], 0x0304);
        EXPECT_EQ(little.ReadFloat(), 2.5f);
        EXPECT_FALSE(bytes.HasData());
    }
    DiscardStream(h);
}

// Every scalar and array the typed writer offers reads back through the reader's
// counterpart, in both byte orders; with swapping the high byte comes first.
TEST_F(DibChunks, EveryTypedValueRoundTrips) {
    const uint32_t longs[2] = { 0x01020304, 0xA0B0C0D0 };
    const uint16_t words[2] = { 0x0102, 0xFFFE };
    const float floats[2] = { 0.25f, -3.5f };
    const double doubles[2] = { 1e300, -0.125 };
    for (bool swap : { true, false }) {
        SCOPED_TRACE(swap);
        StreamHandle h;
        ASSERT_EQ(OpenMemoryStream(0, &h), kResultOK);
        {
            StreamHandleByteStream bytes(h);
            EXPECT_TRUE(bytes.HasRoom());
            TypedWriter w(bytes, swap);
            w.WriteArray32(longs, 2);
            w.WriteU8(0xF1);
            w.WriteI8(-2);
            w.WriteUChar(0xF3);
            w.WriteSChar(-4);
            w.WriteU16(0xBEEF);
            w.WriteI16(-5);
            w.WriteU32(0xDEADBEEF);
            w.WriteI32(-6);
            w.WriteFloat(7.5f);
            w.WriteDouble(-8.25);
            w.WriteArray16(words, 2);
            w.WriteArrayFloat(floats, 2);
            w.WriteArrayDouble(doubles, 2);
        }
        ASSERT_EQ(StreamSeek(h, 0, 0), kResultOK);
        {
            StreamHandleByteStream bytes(h);
            // Two longs 8, the four one-byte values 4, two 16-bit 4, two 32-bit 8, float 4, double
            // 8, two words 4, two floats 8 and two doubles 16: 64 bytes.
            EXPECT_EQ(bytes.BytesAvailable(), 8 + 4 + 2 + 2 + 4 + 4 + 4 + 8 + 4 + 8 + 16);
            uint8_t head[4];
            // A non-swapping reader takes the first long's raw bytes to show which end was written
            // first.
            TypedReader raw(bytes, false);
            raw.ReadBytes(head, 4);
            EXPECT_EQ(head[0], swap ? 0x01 : 0x04);
            EXPECT_EQ(head[3], swap ? 0x04 : 0x01);
            TypedReader r(bytes, swap);
            uint32_t second = 0;
            // The swapped reader goes on from the second long, so a single array element is read.
            r.ReadArray32(&second, 1);
            EXPECT_EQ(second, longs[1]);
            EXPECT_EQ(r.ReadU8(), 0xF1);
            EXPECT_EQ(r.ReadI8(), -2);
            EXPECT_EQ(r.ReadUChar(), 0xF3);
            EXPECT_EQ(r.ReadSChar(), -4);
            EXPECT_EQ(r.ReadU16(), 0xBEEF);
            EXPECT_EQ(r.ReadI16(), -5);
            EXPECT_EQ(r.ReadU32(), 0xDEADBEEFu);
            EXPECT_EQ(r.ReadI32(), -6);
            EXPECT_EQ(r.ReadFloat(), 7.5f);
            EXPECT_EQ(r.ReadDouble(), -8.25);
            uint16_t w2[2];
            float f2[2];
            double d2[2];
            r.ReadArray16(w2, 2);
            r.ReadArrayFloat(f2, 2);
            r.ReadArrayDouble(d2, 2);
            EXPECT_EQ(std::memcmp(w2, words, sizeof words), 0);
            EXPECT_EQ(std::memcmp(f2, floats, sizeof floats), 0);
            EXPECT_EQ(std::memcmp(d2, doubles, sizeof doubles), 0);
            EXPECT_FALSE(bytes.HasData());
            // A limited view has nothing to write into; reserving is no operation on it.
            vmz_CLimitingReadSink sink(bytes, 0);
            EXPECT_FALSE(sink.HasRoom());
            sink.Reserve(16);
            EXPECT_EQ(sink.Position(), bytes.Position());
        }
        DiscardStream(h);
    }
}

TEST_F(DibChunks, StdioByteStreamReadsWhatItWrote) {
    ScratchFolder scratch;
    std::string path = scratch.Path("stdio_bytes.bin");
    FILE* f = std::fopen(path.c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    {
        StdioByteStream bytes(f);
        // A stdio stream reports kUnlimitedRoom rather than a byte limit.
        EXPECT_EQ(bytes.Room(), kUnlimitedRoom);
        TypedWriter writer(bytes, true);
        writer.WriteU32(kDibChunkMagic);
        writer.WriteI16(-7);
        // Flushing first lets Size count the buffered 6 bytes: 4 for the magic and 2 for the
        // 16-bit value.
        bytes.Flush();
        EXPECT_EQ(bytes.Size(), 6);
        // Rewinding lets the same object be read from the start.
        bytes.Rewind();
        EXPECT_EQ(bytes.BytesAvailable(), 6);
        TypedReader reader(bytes, true);
        EXPECT_EQ(reader.ReadU32(), kDibChunkMagic);
        EXPECT_EQ(reader.ReadI16(), -7);
        EXPECT_FALSE(bytes.HasData());
        // At the end a read throws YrnErrTag rather than returning a value.
        EXPECT_THROW(reader.ReadU8(), YrnErrTag);
    }
    std::fclose(f);
    std::remove(path.c_str());
}

TEST_F(DibChunks, GlobalBlocksCopyAndHandOver) {
    GlobalBlock a = MakeDib(2, 2, 8);
    // Copy construction gives a separate buffer with the same bytes.
    GlobalBlock b(a);
    ASSERT_EQ(b.Size(), a.Size());
    EXPECT_NE(b.Bytes(), a.Bytes());
    EXPECT_EQ(std::memcmp(a.Bytes(), b.Bytes(), a.Size()), 0);
    b.Resize(8);
    EXPECT_EQ(b.Size(), 8u);
    uint32_t n = 0;
    // Take hands the buffer and its size to the caller and leaves the block empty; the caller
    // frees it with FreeMemory.
    uint8_t* taken = b.Take(&n);
    EXPECT_EQ(n, 8u);
    EXPECT_TRUE(b.Empty());
    FreeMemory(taken);
    // With allocation failure set to 1, constructing even a 16-byte block throws std::bad_alloc;
    // TearDown resets the setting.
    SetAllocFailureAfter(1);
    EXPECT_THROW(GlobalBlock(16), std::bad_alloc);
}

// Memory failure is not an unreadable picture: the reader answers out of memory, so that
// the document is not opened without its picture as if nothing were wrong.
TEST_F(DibChunks, AllocationFailureWhileReadingGivesOutOfMemory) {
    GlobalBlock dib = MakeDib(4, 4, 8);
    std::vector<uint8_t> body(dib.Bytes(), dib.Bytes() + dib.Size());
    std::vector<uint8_t> rec = ChunkRecord(kDibChunkMagic, 2, uint32_t(body.size()), body);
    StreamHandle h;
    ASSERT_EQ(OpenMemoryStreamCopy(rec.data(), uint32_t(rec.size()), &h), kResultOK);
    uint32_t tag, length;
    ASSERT_EQ(StreamReadRecordHeader(h, &tag, &length), kResultOK);
    GlobalBlock back;
    SetAllocFailureAfter(1);
    // The read's allocation fails, and the answer must be kResultOutOfMemory rather than one of
    // the unreadable-image results.
    EXPECT_EQ(ReadDibRecord(h, length, &back), kResultOutOfMemory);
    SetAllocFailureAfter(0);
    EXPECT_TRUE(back.Empty());
    // Even on out of memory the stream is left at the following 2007 record.
    EXPECT_EQ(StreamPeekRecordTag(h), 2007u);
    DiscardStream(h);
}

}  // namespace
