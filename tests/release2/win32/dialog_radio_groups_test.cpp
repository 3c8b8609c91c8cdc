// The radio buttons of every dialog template figlate carries (figmantle's templates and the
// later release's own), as the resource compiler wrote them. The arrow keys move the focus
// within a group (from a control with WS_GROUP to the next one) and click only an automatic
// radio button: every radio is automatic, and a group that holds a radio holds nothing else
// (the focus would stop on a label, a frame or a bar), with its tab stop on the first button.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TemplateItem {
    uint32_t style = 0;
    int32_t id = 0;
    uint16_t classOrdinal = 0;   // 0 when the class is named by a string
    std::string title;
};

// Reads a template written in the extended form (the only one the resource files use):
// the header, its menu, class, title and font, then each item on a 4-byte boundary.
class TemplateReader {
public:
    TemplateReader(const uint8_t* data, size_t size) : p_(data), begin_(data), end_(data + size) {}

    bool Read(std::vector<TemplateItem>* items) {
        uint16_t version = 0, signature = 0, count = 0;
        uint32_t help = 0, exStyle = 0, style = 0;
        if (!Word(&version) || !Word(&signature) || version != 1 || signature != 0xFFFF) return false;
        if (!Dword(&help) || !Dword(&exStyle) || !Dword(&style) || !Word(&count) || !Skip(8)) return false;
        if (!NameOrOrdinal(nullptr, nullptr) || !NameOrOrdinal(nullptr, nullptr) || !Text(nullptr)) return false;
        if (style & (DS_SETFONT | DS_SHELLFONT)) {
            if (!Skip(6) || !Text(nullptr)) return false;
        }
        for (uint16_t i = 0; i < count; ++i) {
            TemplateItem item;
            uint32_t id = 0;
            uint16_t extra = 0;
            if (!Align() || !Dword(&help) || !Dword(&exStyle) || !Dword(&item.style) || !Skip(8) || !Dword(&id)) return false;
            item.id = static_cast<int32_t>(id);
            if (!NameOrOrdinal(&item.classOrdinal, nullptr) || !NameOrOrdinal(nullptr, &item.title)) return false;
            if (!Word(&extra) || !Skip(extra)) return false;
            items->push_back(item);
        }
        return true;
    }

private:
    bool Skip(size_t n) {
        if (static_cast<size_t>(end_ - p_) < n) return false;
        p_ += n;
        return true;
    }
    bool Word(uint16_t* w) {
        if (end_ - p_ < 2) return false;
        *w = static_cast<uint16_t>(p_[0] | (p_[1] << 8));
        p_ += 2;
        return true;
    }
    bool Dword(uint32_t* d) {
        uint16_t low = 0, high = 0;
        if (!Word(&low) || !Word(&high)) return false;
        *d = low | (uint32_t{ high } << 16);
        return true;
    }
    bool Align() { return Skip((4 - static_cast<size_t>(p_ - begin_) % 4) % 4); }
    // A text of UTF-16 units up to its 0, kept as its ASCII characters.
    bool Text(std::string* out) {
        for (uint16_t c = 0;;) {
            if (!Word(&c)) return false;
            if (c == 0) return true;
            if (out) out->push_back(c < 0x80 ? static_cast<char>(c) : '?');
        }
    }
    // 0: none; 0xFFFF and an ordinal; else a text.
    bool NameOrOrdinal(uint16_t* ordinal, std::string* text) {
        if (end_ - p_ < 2) return false;
        const uint16_t first = static_cast<uint16_t>(p_[0] | (p_[1] << 8));
        if (first == 0) return Skip(2);
        if (first == 0xFFFF) {
            uint16_t value = 0;
            if (!Skip(2) || !Word(&value)) return false;
            if (ordinal) *ordinal = value;
            return true;
        }
        return Text(text);
    }

    const uint8_t* p_;
    const uint8_t* begin_;
    const uint8_t* end_;
};

constexpr uint16_t kButtonClass = 0x80;
const LPCSTR kDialogResource = MAKEINTRESOURCEA(5);   // the resource type of dialog templates

bool IsRadio(const TemplateItem& item) {
    const uint32_t type = item.style & BS_TYPEMASK;
    return item.classOrdinal == kButtonClass && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}
bool IsAutomaticRadio(const TemplateItem& item) {
    return item.classOrdinal == kButtonClass && (item.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

// What is wrong with the radio groups of one template, a line each.
std::string RadioGroupFaults(const std::vector<TemplateItem>& items) {
    std::ostringstream faults;
    for (size_t start = 0; start < items.size();) {
        size_t end = start + 1;
        while (end < items.size() && !(items[end].style & WS_GROUP)) ++end;
        bool hasRadio = false;
        for (size_t i = start; i < end; ++i) hasRadio = hasRadio || IsRadio(items[i]);
        if (hasRadio) {
            for (size_t i = start; i < end; ++i) {
                const TemplateItem& item = items[i];
                if (!IsAutomaticRadio(item))
                    faults << "  control " << item.id << " \"" << item.title << "\" in the radio group of "
                           << items[start].id << " is " << (IsRadio(item) ? "a radio that checks nothing itself" : "no radio")
                           << "\n";
            }
            if (!(items[start].style & WS_TABSTOP))
                faults << "  control " << items[start].id << " starts a radio group but is no tab stop\n";
        }
        start = end;
    }
    return faults.str();
}

BOOL CALLBACK CollectDialog(HMODULE, LPCSTR, LPSTR name, LONG_PTR data) {
    if (IS_INTRESOURCE(name)) reinterpret_cast<std::vector<UINT>*>(data)->push_back(static_cast<UINT>(reinterpret_cast<UINT_PTR>(name)));
    return TRUE;
}

TEST(DialogTemplates, EveryRadioGroupHoldsOnlyAutomaticRadiosWithOneTabStop) {
    HMODULE module = GetModuleHandleA(nullptr);
    std::vector<UINT> ids;
    EnumResourceNamesA(module, kDialogResource, CollectDialog, reinterpret_cast<LONG_PTR>(&ids));
    ASSERT_GT(ids.size(), 30u);
    int radios = 0;
    for (UINT id : ids) {
        SCOPED_TRACE(id);
        HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), kDialogResource);
        ASSERT_NE(found, nullptr);
        const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
        std::vector<TemplateItem> items;
        ASSERT_TRUE(TemplateReader(data, SizeofResource(module, found)).Read(&items));
        for (const TemplateItem& item : items) radios += IsRadio(item);
        EXPECT_EQ(RadioGroupFaults(items), "") << "template " << id;
    }
    // The reader found the radios there are (a misread would find none and pass).
    EXPECT_GT(radios, 50);
}

}  // namespace
