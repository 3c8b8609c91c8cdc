// The document the opening and saving benchmarks share: one page of N objects built
// through the engine's own construction calls, and its saving to a file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/object_creation.h"
#include "engine/core/object_tables.h"
#include "engine/core/point_objects.h"
#include "engine/core/ptr_list.h"
#include "engine/core/sketch.h"
#include "engine/docio/document_file.h"
#include "engine/docio/engine_document.h"
#include "engine/docio/streams.h"

// A page of `objects` objects: two free points, then a chain of segments and their
// midpoints, each segment joining the last two points, so that every object has few
// children, as in drawings.
inline EngineDocument* MakeBenchDocument(int32_t objects) {
    InitStreamTable();
    EngineDocument* document = nullptr;
    CreateEngineDocument(&document, nullptr);
    void* item = nullptr;
    AddDocumentItem(document, &item, kDocumentItemPage, nullptr);
    Sketch* previous = nullptr;
    SetCurrentSketch(static_cast<Sketch*>(item), &previous);
    const ObjectTemplate point = { kTypeFree, 0, 0, kClassPoint, 1, kKindPoint, 0 };
    SketchObject* older = ConstructObjectEx(&point, nullptr, 0, 0, nullptr, nullptr, false);
    SketchObject* newer = ConstructObjectEx(&point, nullptr, 0, 0, nullptr, nullptr, false);
    SetPointPosition(older, 10, 20, 1, nullptr, false);
    SetPointPosition(newer, 300, 200, 1, nullptr, false);
    auto build = [](int32_t type, SketchObject* a, SketchObject* b) {
        PtrList parents = 0;
        PtrListAppend(&parents, a);
        if (b) PtrListAppend(&parents, b);
        return ConstructObject(type, nullptr, parents, 0, true, false, nullptr);
    };
    for (int32_t made = 2; made + 2 <= objects; made += 2) {
        SketchObject* segment = build(kTypeSegment, older, newer);
        SketchObject* middle = build(kTypeMidpoint, segment, nullptr);
        older = newer;
        newer = middle;
    }
    RecomputeSketch(false);
    SetCurrentSketch(previous, nullptr);
    return document;
}

inline bool SaveBenchDocument(EngineDocument* document, const std::string& path) {
    StreamHandle h = 0;
    if (OpenFileStreamForWrite(path.c_str(), &h) != kResultOK) return false;
    ResultCode rc = WriteEngineDocument(h, document, false);
    ResultCode closed = CloseStream(h);
    return !IsFatalResult(rc) && closed == kResultOK;
}

// The baseline of opening: the file read into one buffer, then for every object record
// one heap record of the engine's size for the object's class, into which the payloads
// of the object's records are copied as they stand (no checks, no links). With `zeroed`
// every record is zero-filled whole, as the engine's objects are, so that every byte of
// it is written. The records are left in `records` for FreePlainRecords.
inline void PlainParseFile(const std::string& path, bool zeroed, std::vector<uint8_t>& buffer,
                           std::vector<uint8_t*>& records) {
    constexpr uint32_t kTagObjectHeaderRecord = 2000;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    buffer.resize(static_cast<size_t>(size));
    const size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
    buffer.resize(got);
    uint8_t* record = nullptr;
    uint32_t recordSize = 0;
    uint32_t filled = 0;
    for (size_t at = 4; at + 8 <= buffer.size();) {
        uint32_t length, tag;
        std::memcpy(&length, &buffer[at], 4);
        std::memcpy(&tag, &buffer[at + 4], 4);
        const uint8_t* payload = &buffer[at + 8];
        if (length > buffer.size() - at - 8) break;
        at += 8 + length;
        if (tag == kTagObjectHeaderRecord) {
            uint16_t classCode;
            std::memcpy(&classCode, payload + 6, 2);
            recordSize = ObjectClassTable[classCode % kClassCount].objectSize;
            record = static_cast<uint8_t*>(zeroed ? std::calloc(1, recordSize) : std::malloc(recordSize));
            records.push_back(record);
            filled = 0;
        }
        if (record) {
            const uint32_t take = length < recordSize - filled ? length : recordSize - filled;
            std::memcpy(record + filled, payload, take);
            filled += take;
        }
    }
}

inline void FreePlainRecords(std::vector<uint8_t*>& records) {
    for (uint8_t* r : records) std::free(r);
    records.clear();
}
