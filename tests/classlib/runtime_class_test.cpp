/*
 * Checks the library's run-time class records and its small containers and string helpers. Classes
 * declared dynamic or dyn-creatable are tested for kind along their base chain and for creation by
 * class. A string map, the string editing and newline-field functions, the library's string table
 * and a pointer list are then driven through lookups, replacements, removals and walks, each test
 * on objects of its own.
 */
#include <gtest/gtest.h>

#include "classlib/collections.h"
#include "classlib/command_ids.h"


class RtBase : public CObject {
    DECLARE_DYNCREATE(RtBase)
};
IMPLEMENT_DYNCREATE(RtBase, CObject)

class RtDerived : public RtBase {
    DECLARE_DYNCREATE(RtDerived)
public:
    int value = 7;
};
// Naming RtBase as the base chains the two records, which is what lets an RtDerived pass IsKindOf
// for RtBase below.
IMPLEMENT_DYNCREATE(RtDerived, RtBase)

class RtAbstract : public CObject {
    // Dynamic only: there is a run-time record for kind tests but no way to create, so
    // CreateObject on it gives null.
    DECLARE_DYNAMIC(RtAbstract)
};
IMPLEMENT_DYNAMIC(RtAbstract, CObject)

namespace {

TEST(RuntimeClass, KindsAndCreationByClass) {
    // CreateObject hands back a CObject pointer that the caller owns and deletes at the end.
    CObject* made = RUNTIME_CLASS(RtDerived)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(RtDerived)));
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(RtBase)));
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CObject)));
    // RtAbstract shares only CObject as an ancestor, so the walk up RtDerived's chain never meets
    // it.
    EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(RtAbstract)));
    EXPECT_STREQ(made->GetRuntimeClass()->m_className, "RtDerived");
    // The member initializer ran, so CreateObject constructed the object rather than only
    // allocating it.
    EXPECT_EQ(static_cast<RtDerived*>(made)->value, 7);
    delete made;
    // A class without dynamic creation cannot be made by name.
    EXPECT_EQ(RUNTIME_CLASS(RtAbstract)->CreateObject(), nullptr);
}

TEST(StringMap, LookupReplaceRemoveAndWalk) {
    CMapStringToString map;
    map.InitHashTable(10);
    EXPECT_EQ(map.GetHashTableSize(), 10u);
    ASSERT_TRUE(map.SetAt("ma", "TRUE"));
    ASSERT_TRUE(map.SetAt("t", "Tools"));
    // operator[] on a key not yet present adds it, as the count of 3 below confirms.
    map["pref"] = "C:\\p.dat";
    // SetAt on an existing key replaces its value and leaves the count at 3.
    map.SetAt("t", "Other");
    CString value;
    EXPECT_TRUE(map.Lookup("t", value));
    EXPECT_EQ(value, "Other");
    EXPECT_FALSE(map.Lookup("T", value));   // keys are case-sensitive
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_TRUE(map.RemoveKey("ma"));
    // The second removal of the same key fails, leaving t and pref.
    EXPECT_FALSE(map.RemoveKey("ma"));
    int seen = 0;
    // GetNextAssoc advances pos and sets it to null after the last entry, which ends the loop; the
    // order of the walk is not relied on.
    for (POSITION pos = map.GetStartPosition(); pos;) {
        CString key;
        map.GetNextAssoc(pos, key, value);
        EXPECT_TRUE(key == "t" || key == "pref");
        ++seen;
    }
    EXPECT_EQ(seen, 2);
}

TEST(String, EditingAndFields) {
    CString s("Sketch & Co");
    EXPECT_EQ(s.Replace("&", "&&"), 1);
    EXPECT_EQ(s, "Sketch && Co");
    EXPECT_EQ(s.Left(6), "Sketch");
    // Mid from past the end yields an empty string.
    EXPECT_EQ(s.Mid(100), "");
    EXPECT_EQ(s.Right(2), "Co");
    // In "Sketch && Co" the last space sits before Co, at index 9.
    EXPECT_EQ(s.ReverseFind(' '), 9);
    // SpanExcluding stops at the first character of its set, here the space after name.
    EXPECT_EQ(CString("name #2").SpanExcluding(" #%;/\\"), "name");
    CString field;
    const char* doc = "\nSketch\nSketch\nVelmora Document (*.yrn)\n.yrn\nVelmora.Document\nVelmora Document";
    // Fields are counted from 0 between newlines; the text begins with a newline, so field 0 is
    // empty, there are seven fields (0 to 6), and asking for 7 fails.
    EXPECT_TRUE(ExtractField(field, doc, 0));
    EXPECT_EQ(field, "");
    EXPECT_TRUE(ExtractField(field, doc, 4));
    EXPECT_EQ(field, ".yrn");
    EXPECT_TRUE(ExtractField(field, doc, 6));
    EXPECT_EQ(field, "Velmora Document");
    EXPECT_FALSE(ExtractField(field, doc, 7));
    CString formatted;
    const char* args[] = { "C:\\a.yrn" };
    // %1 is replaced with the first of the given arguments.
    SubstituteArguments(formatted, "%1 was not found.", args, 1);
    EXPECT_EQ(formatted, "C:\\a.yrn was not found.");
}

TEST(LibraryStrings, TextsAtTheirNumbers) {
    struct Case { UINT id; const char* text; };
    const Case cases[] = {
        { 61440, "Open" }, { 61441, "Save As" }, { 61443, "Untitled" }, { 61444, "Save Copy As" },
        { 61698, "Failed to save document." }, { 61699, "Save changes to %1?" },
        { 61702, "Could not start print job." }, { 61705, "Command failed." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CString s;
        EXPECT_TRUE(s.LoadString(c.id));
        EXPECT_EQ(s, c.text);
    }
    CString notFound;
    // Loads the text at the id and fills %1 in one step.
    FormatResourceString(notFound, IDS_LIB_FILE_NOT_FOUND, "C:\\x.yrn");
    EXPECT_EQ(notFound, "C:\\x.yrn was not found.");
}

TEST(Lists, InsertRemoveAndFind) {
    CPtrList list;
    int a = 1, b = 2, c = 3;
    list.AddTail(&b);
    list.AddHead(&a);
    list.AddTail(&c);
    EXPECT_EQ(list.GetCount(), 3);
    POSITION pos = list.Find(&b);
    ASSERT_NE(pos, nullptr);
    // Find returns the node's position and RemoveAt unlinks that node, leaving a and c.
    list.RemoveAt(pos);
    EXPECT_EQ(list.GetHead(), &a);
    EXPECT_EQ(list.GetTail(), &c);
    EXPECT_EQ(list.Find(&b), nullptr);
    // FindIndex counts from the head: after the removal, index 1 is c.
    EXPECT_EQ(list.GetAt(list.FindIndex(1)), &c);
}

}  // namespace
