/*
 * Implements CString over a std::string member s_, with int positions clamped into range instead
 * of being rejected. The clamping means out-of-range arguments give empty or shortened results
 * rather than failures. Free helpers load format strings from resources and substitute %1 to %9
 * arguments. ExtractField picks the nth field of a separator-delimited string.
 */
#include "classlib/str.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

// Example: Left(-1) gives an empty string, and Left(99) on "abc" gives "abc".
CString CString::Left(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(s_.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    // Example: Right(2) on "hello" clamps to 2 and takes substr(3), giving "lo".
    return CString(s_.substr(s_.size() - static_cast<size_t>(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// Example: Mid(3, 10) on "hello" clamps count to 2, giving "lo". A first position past the end
// gives an empty string.
CString CString::Mid(int first, int count) const {
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

// Returns the prefix before the first character found in set. A null set matches nothing, so the
// whole string is returned.
CString CString::SpanExcluding(const char* set) const {
    size_t n = s_.find_first_of(set ? set : "");
    return CString(n == std::string::npos ? s_ : s_.substr(0, n));
}

// start may equal the length, which simply finds nothing. A negative start or one past the length
// returns -1.
int CString::Find(char ch, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    size_t n = s_.find(ch, static_cast<size_t>(start));
    return n == std::string::npos ? -1 : static_cast<int>(n);
}

int CString::Find(const char* sub, int start) const {
    if (!sub || start < 0 || start > GetLength()) return -1;
    size_t n = s_.find(sub, static_cast<size_t>(start));
    return n == std::string::npos ? -1 : static_cast<int>(n);
}

int CString::ReverseFind(char ch) const {
    size_t n = s_.rfind(ch);
    return n == std::string::npos ? -1 : static_cast<int>(n);
}

int CString::Replace(char from, char to) {
    int count = 0;
    for (char& c : s_) {
        if (c == from) { c = to; ++count; }
    }
    return count;
}

// The search resumes after the inserted text, so a replacement that contains from is not
// rescanned. Example: "aa" with "a" to "aa" gives "aaaa" and a count of 2. A null to deletes each
// match.
int CString::Replace(const char* from, const char* to) {
    if (!from || !*from) return 0;
    const std::string f(from), t(to ? to : "");
    int count = 0;
    for (size_t pos = s_.find(f); pos != std::string::npos; pos = s_.find(f, pos + t.size())) {
        s_.replace(pos, f.size(), t);
        ++count;
    }
    return count;
}

int CString::Remove(char ch) {
    size_t before = s_.size();
    s_.erase(std::remove(s_.begin(), s_.end(), ch), s_.end());
    return static_cast<int>(before - s_.size());
}

int CString::Insert(int index, char ch) {
    index = std::clamp(index, 0, GetLength());
    s_.insert(s_.begin() + index, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text) {
    index = std::clamp(index, 0, GetLength());
    s_.insert(static_cast<size_t>(index), text ? text : "");
    return GetLength();
}

// A count running past the end erases to the end. An invalid index or a count of zero or less
// leaves the string unchanged.
int CString::Delete(int index, int count) {
    if (index >= 0 && index < GetLength() && count > 0) {
        s_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    }
    return GetLength();
}

// The unsigned char cast keeps isspace defined for bytes above 127.
void CString::TrimLeft() {
    size_t n = 0;
    while (n < s_.size() && std::isspace(static_cast<unsigned char>(s_[n]))) ++n;
    s_.erase(0, n);
}

void CString::TrimLeft(char ch) {
    size_t n = 0;
    while (n < s_.size() && s_[n] == ch) ++n;
    s_.erase(0, n);
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

// The first vsnprintf only measures, on a copy, because a va_list cannot be reused once consumed.
// The buffer gets one extra byte for the terminator. An encoding error leaves the string empty.
void CString::FormatV(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) {
        s_.clear();
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    s_.assign(buffer.data(), static_cast<size_t>(n));
}

// A negative length gives 0. The pointer stays valid only until the string is next changed.
char* CString::GetBufferSetLength(int length) {
    s_.resize(static_cast<size_t>(length > 0 ? length : 0));
    return s_.data();
}

// A negative length means stop at the first NUL. The result never grows past the current length.
void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        newLength = static_cast<int>(std::strlen(s_.c_str()));
    }
    s_.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}

// LoadStringA truncates strings longer than the 1024-byte buffer. BuiltInLibraryString is tried
// next, and if it also fails the string is emptied.
bool CString::LoadString(UINT id) {
    char buffer[1024];
    int n = ::LoadStringA(ResourceModule(), id, buffer, sizeof buffer);
    if (n > 0) {
        s_.assign(buffer, static_cast<size_t>(n));
        return true;
    }
    if (const char* text = BuiltInLibraryString(id)) {
        s_ = text;
        return true;
    }
    s_.clear();
    return false;
}

// %1 to %9 map to args[0] to args[8]. A marker whose argument is missing or null is dropped, and a
// % before anything else is copied. Example: "%1 of %2" with {"a","b"} gives "a of b".
void SubstituteArguments(CString& out, const char* format, const char* const* args, int count) {
    std::string result;
    for (const char* p = format ? format : ""; *p; ++p) {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
            int n = p[1] - '1';
            if (n < count && args[n]) result += args[n];
            ++p;
        } else {
            result += *p;
        }
    }
    out = CString(result);
}

// If the resource fails to load, the format is empty and so is out.
void FormatResourceString(CString& out, UINT id, const char* arg1) {
    CString format;
    format.LoadString(id);
    SubstituteArguments(out, format, &arg1, 1);
}

void FormatResourceString(CString& out, UINT id, const char* arg1, const char* arg2) {
    CString format;
    format.LoadString(id);
    const char* args[2] = { arg1, arg2 };
    SubstituteArguments(out, format, args, 2);
}

// Example: ("a|b|c", 1, '|') gives "b". Asking past the last separator returns false with out
// empty. The last field runs to the end of the string.
bool ExtractField(CString& out, const char* full, int n, char separator) {
    out.Empty();
    if (!full || n < 0) return false;
    const char* p = full;
    for (; n > 0; --n) {
        p = std::strchr(p, separator);
        if (!p) return false;
        ++p;
    }
    const char* end = std::strchr(p, separator);
    out = end ? CString(p, static_cast<int>(end - p)) : CString(p);
    return true;
}
