// A preview set to show the one page of a view, printed on the given DC.
#pragma once
#include <windows.h>

#include "classlib/preview.h"
#include "classlib/print.h"
#include "classlib/view.h"

inline void ShowOnePage(CPreviewView* preview, CView* view, HDC printer) {
    preview->m_printView = view;
    preview->m_previewInfo = new CPrintInfo;
    preview->m_previewInfo->SetMinPage(1);
    preview->m_previewInfo->SetMaxPage(1);
    preview->m_printerDC = printer;
    preview->m_shownPages = 1;
    preview->m_currentPage = 1;
}
