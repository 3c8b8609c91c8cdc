/*
 * Feeds CommandLineOptions token sequences, each marked as switch or plain, and checks which
 * values the switches keep, which token becomes the document to open, and how the tool folder
 * option is normalised.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/app/command_line_options.h"

namespace {
// One command-line token and whether it is a switch.
struct Arg {
    const char* text;
    bool isSwitch;
};
// Calls ParseParam once per token in order, flagging only the final token as the last.
void Parse(CommandLineOptions& options, const std::vector<Arg>& args) {
    for (size_t i = 0; i < args.size(); ++i) options.ParseParam(args[i].text, args[i].isSwitch, i + 1 == args.size());
}
}  // namespace

// The tokens after t and pref are taken as their values, so only the final plain token becomes the
// document and the shell command turns to opening it.
TEST(CommandLineOptions, ValuesAfterToolFolderAndPreferencesAreConsumed) {
    CommandLineOptions options;
    Parse(options, { { "t", true }, { "Tools", false }, { "pref", true }, { "C:\\p.dat", false },
                     { "doc.yrn", false } });
    CString value;
    ASSERT_TRUE(options.Lookup("t", value));
    EXPECT_STREQ(value.c_str(), "Tools");
    ASSERT_TRUE(options.Lookup("pref", value));
    EXPECT_STREQ(value.c_str(), "C:\\p.dat");
    EXPECT_STREQ(options.m_fileName.c_str(), "doc.yrn");
    EXPECT_EQ(options.m_shellCommand, CCommandLineInfo::FileOpen);
}

// The plain token after ma is both stored as that switch's value and taken as the file to open.
TEST(CommandLineOptions, ADocumentAfterMaximiseIsStillOpened) {
    CommandLineOptions options;
    Parse(options, { { "ma", true }, { "triangle.yrn", false } });
    CString value;
    ASSERT_TRUE(options.Lookup("ma", value));
    EXPECT_STREQ(value.c_str(), "triangle.yrn");
    EXPECT_STREQ(options.m_fileName.c_str(), "triangle.yrn");
}

TEST(CommandLineOptions, SwitchesAloneAreTrueAndNamesAreCaseSensitive) {
    CommandLineOptions options;
    Parse(options, { { "md", true } });
    CString value;
    ASSERT_TRUE(options.Lookup("md", value));
    EXPECT_STREQ(value.c_str(), "TRUE");
    EXPECT_FALSE(options.Lookup("MD", value));
    EXPECT_FALSE(options.Lookup("t", value));
    EXPECT_TRUE(options.m_fileName.IsEmpty());
}

// A backslash is added only when the value contains none: C:\My Tools comes back unchanged
// although it does not end in one.
TEST(CommandLineOptions, ToolFolderGetsABackslashOnlyWhenItHasNone) {
    EXPECT_STREQ(ToolFolderFromOption("Tools").c_str(), "Tools\\");
    EXPECT_STREQ(ToolFolderFromOption("C:\\My Tools").c_str(), "C:\\My Tools");
    EXPECT_STREQ(ToolFolderFromOption("C:\\My Tools\\").c_str(), "C:\\My Tools\\");
}
