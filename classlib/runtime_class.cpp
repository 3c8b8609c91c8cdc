/*
 * Defines the root runtime-class record and the walk up base-class links that IsKindOf relies on.
 * It then gives the exception classes their runtime classes and turns a file exception's cause
 * into a user message taken from string resources.
 */
#include "classlib/runtime_class.h"

#include "classlib/command_ids.h"
#include "classlib/str.h"

#include <cstring>

// The root record has no creation function and a null base, so every IsDerivedFrom walk ends here.
CRuntimeClass CObject::classCObject = { "CObject", static_cast<int>(sizeof(CObject)), 0xFFFF,
                                        nullptr, nullptr };

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

bool CObject::IsKindOf(const CRuntimeClass* cls) const {
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

CObject* CRuntimeClass::CreateObject() const {
    return m_createObject ? m_createObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // Follows the m_baseClass links upward from this class, so a class also counts as derived from
    // itself.
    for (const CRuntimeClass* c = this; c; c = c->m_baseClass) {
        if (c == base) return true;
    }
    return false;
}

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CException)

bool CException::GetErrorMessage(char* buffer, UINT size, UINT* helpId) const {
    if (helpId) *helpId = 0;
    if (buffer && size) buffer[0] = 0;
    return false;
}

CFileException::CFileException(int cause, LONG osError, const char* fileName)
    : m_cause(cause), m_systemError(osError), m_fileName{} {
    if (fileName) lstrcpynA(m_fileName, fileName, MAX_PATH);
}

bool CFileException::GetErrorMessage(char* buffer, UINT size, UINT* helpId) const {
    if (helpId) *helpId = 0;
    if (!buffer || size == 0) return false;
    // Causes not listed below, including none, fall back to the read-error text.
    UINT id = IDS_LIB_READ_ERROR;
    switch (m_cause) {
    case fileNotFound: case badPath: id = IDS_LIB_FILE_NOT_FOUND; break;
    case accessDenied: case sharingViolation: case lockViolation: id = IDS_LIB_ACCESS_DENIED; break;
    default: break;
    }
    CString text;
    // The stored file name is put into the resource text; it is empty when no name was given.
    FormatResourceString(text, id, m_fileName);
    lstrcpynA(buffer, text, static_cast<int>(size));
    if (helpId) *helpId = id;
    return true;
}
