/*
 * Holds small path and title rules for documents. They decide which result code a failed open
 * reports for a file's extension, whether a path names a handheld file or a web page, and where an
 * applet archive sits beside a page. They also decide how save names take an extension and how
 * window titles take a page suffix. All of them are plain string functions with no shared state.
 */
#include "engine/docio/document_file.h"
#include "ui/doc/document_rules.h"

#include <cstdio>
#include <cstring>

#include <windows.h>

namespace {
constexpr ResultCode kResultOldScript = 38;
const char* const kDocumentExtensions[] = { "yr4", "yrn", "yrx", "yrt" };
}  // namespace

ResultCode FatalCodeForExtension(const char* path, ResultCode code) {
    const char* dot = std::strrchr(path, '.');
    const char* slash = std::strrchr(path, '\\');
    // A path with no dot, or whose last dot lies in a folder name before the last backslash, has
    // no extension, so the code passes through unchanged.
    if (!dot || (slash && slash > dot)) return code;
    const char* extension = dot + 1;
    if (lstrcmpiA(extension, "yrs") == 0) return kResultOldScript;
    for (const char* known : kDocumentExtensions) {
        if (lstrcmpiA(extension, known) == 0) return code;
    }
    // Any extension that is not a known document type or the script type turns the code into
    // kResultNotADocument.
    return kResultNotADocument;
}

bool IsHandheldPath(const char* path) { return std::strstr(path, ".yr4") != nullptr; }

bool IsWebPagePath(const char* path) { return std::strstr(path, ".htm") != nullptr; }

const char* PathFileName(const char* path) {
    const char* slash = std::strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

CString AppletArchivePath(const char* pagePath) {
    CString folder(pagePath, static_cast<int>(PathFileName(pagePath) - pagePath));
    folder += "zvt\\zvt4.jar";
    return folder;
}

ResultCode AppletResultWithoutArchive(ResultCode code) {
    if (code == 13) return 15;
    if (code == 14) return 16;
    return code;
}

CString ProposedSaveName(const CString& title, const CString& filterExtension) {
    // The title is kept only up to its first character that a file name cannot hold.
    CString name = title.SpanExcluding("\\/:*?\"<>|");
    const int semicolon = filterExtension.Find(';');
    const CString extension = semicolon >= 0 ? filterExtension.Left(semicolon) : filterExtension;
    // A title that already ends with the extension keeps it once.
    const int keep = name.GetLength() - extension.GetLength();
    // If keep is zero or less, the title is no longer than the extension, so the extension is
    // added. For example, the title Plan with the filter .yrn;.yrx gives Plan.yrn, and Plan.YRN
    // stays as it is.
    if (extension.IsEmpty() || keep <= 0 || name.Mid(keep).CompareNoCase(extension) != 0) name += extension;
    return name;
}

CString PageTitleSuffix(const char* pageName, int32_t pageIndex, int32_t pageCount) {
    char text[300] = "";
    if (pageName && pageName[0]) {
        std::snprintf(text, sizeof text, " - %s", pageName);
    } else if (pageCount > 1) {
        std::snprintf(text, sizeof text, " - %d", static_cast<int>(pageIndex + 1));
    }
    return CString(text);
}

CString RetitleWithPage(const CString& text, const CString& previousSuffix, const CString& newSuffix) {
    CString base = text;
    const int keep = base.GetLength() - previousSuffix.GetLength();
    // The old suffix is removed only while the text still ends with it, so a title that changed in
    // the meantime is not cut.
    if (!previousSuffix.IsEmpty() && keep >= 0 && base.Mid(keep) == previousSuffix) base = base.Left(keep);
    base += newSuffix;
    return base;
}
