/*
 * Checks how Thunar's custom-actions file is read, extended and located, and how MIME types map to
 * its file kinds. ReadThunarActions parses the file's text into TThunarAction records, and
 * AddThunarActions returns that text with new actions placed before the closing tag. Reading the
 * result back must give the added records unchanged. ThunarActionsFile picks which uca.xml to use
 * from the XDG directories, and ThunarFileKind names the kind of file a MIME type belongs to.
 */
#include "platform/ThunarActions.h"

#include "platform/XmlDocument.h"
#include "support/FakeDesktop.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

// A file as Thunar writes it, with something of everything it may hold.
constexpr std::string_view kUsersFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<actions>
<action>
	<icon>utilities-terminal</icon>
	<name>Otwórz terminal tutaj</name>
	<name xml:lang="en">Open Terminal Here</name>
	<unique-id>1234567890123456-1</unique-id>
	<command>exo-open --working-directory %f --launch TerminalEmulator</command>
	<description>Terminal &amp; więcej</description>
	<range></range>
	<patterns>*</patterns>
	<startup-notify/>
	<directories/>
</action>
<!-- the user's note -->
</actions>
)";

// The description holds '<' and '&', which writing must escape, and both lists have two entries,
// so lists of more than one value must be written and read back in order.
TThunarAction Ours() {
    return {"subvane-napisy",
            "Znajdź i dopasuj napisy",
            "napisy",
            "napisy %f -pobierz",
            "Napisy <PL> & obok filmu",
            {"*.avi", "*.AVI"},
            {"video-files", "other-files"}};
}

// Of the two names, the one without xml:lang is taken, and the &amp; reference comes back as '&'.
// Of the empty elements, only directories becomes a file kind.
TEST(ThunarActions, ReadsWhatThunarWrites) {
    auto actions = ReadThunarActions(kUsersFile);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].uniqueId, "1234567890123456-1");
    EXPECT_EQ(actions[0].name, "Otwórz terminal tutaj");
    EXPECT_EQ(actions[0].command, "exo-open --working-directory %f --launch TerminalEmulator");
    EXPECT_EQ(actions[0].description, "Terminal & więcej");
    EXPECT_EQ(actions[0].patterns, std::vector<std::string>{"*"});
    EXPECT_EQ(actions[0].fileKinds, std::vector<std::string>{"directories"});
}

TEST(ThunarActions, AddingKeepsEveryByteOfTheUsersFile) {
    const std::string result = AddThunarActions(kUsersFile, {Ours()});
    // Everything before the last closing tag must come through unchanged, including the comment,
    // the tabs and the still-encoded reference. Only the new action may follow it.
    const std::size_t end = kUsersFile.rfind("</actions>");
    EXPECT_EQ(result.substr(0, end), kUsersFile.substr(0, end));
    EXPECT_TRUE(result.ends_with("</action>\n</actions>\n")) << result;

    auto actions = ReadThunarActions(result);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].uniqueId, "1234567890123456-1");
    const TThunarAction& added = actions[1];
    const TThunarAction want = Ours();
    EXPECT_EQ(added.uniqueId, want.uniqueId);
    EXPECT_EQ(added.name, want.name);
    EXPECT_EQ(added.command, want.command);
    EXPECT_EQ(added.description, want.description); // "<" and "&" written as references
    EXPECT_EQ(added.patterns, want.patterns);
    EXPECT_EQ(added.fileKinds, want.fileKinds);

    // An empty list of the short form, too.
    EXPECT_EQ(ReadThunarActions(AddThunarActions("<actions/>", {Ours()})).size(), 1u);
}

// Each text must throw: empty, unclosed, a different top element, a declared encoding other than
// UTF-8, and one whose last '</actions>' in the text sits inside a comment after the real end tag.
TEST(ThunarActions, AFileThatIsNoListOfActionsIsRefused) {
    for (std::string_view text : {
             "",
             "<actions><action>",                                                  // cut off
             "<menu><action/></menu>",                                             // another document
             "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><actions></actions>", // our text is UTF-8
             "<actions></actions><!-- </actions> -->", // the last end tag is no end tag
         }) {
        EXPECT_THROW(AddThunarActions(text, {Ours()}), EXmlParseError) << text;
    }
}

// The user's file wins over any system one, and with none present the user's path is returned. The
// extra second system directory shows that a file found only in a later configDirs entry is still
// used.
TEST(ThunarActions, TheFileThunarReadsIsTheUsersElseTheSystems) {
    test::TFakeDesktop desktop;
    TXdgDirs dirs = desktop.Dirs();
    dirs.configDirs.push_back(desktop.systemConfig / "second");
    EXPECT_EQ(ThunarActionsFile(dirs), desktop.userConfig / "Thunar/uca.xml"); // none anywhere
    test::TFakeDesktop::Write(desktop.systemConfig / "second/Thunar/uca.xml", "<actions/>");
    EXPECT_EQ(ThunarActionsFile(dirs), desktop.systemConfig / "second/Thunar/uca.xml");
    test::TFakeDesktop::Write(desktop.userConfig / "Thunar/uca.xml", "<actions/>");
    EXPECT_EQ(ThunarActionsFile(dirs), desktop.userConfig / "Thunar/uca.xml");
}

// Video, text and audio types map to their own kinds, and the application type falls to
// other-files.
TEST(ThunarActions, KindsOfFile) {
    EXPECT_EQ(ThunarFileKind("video/x-msvideo"), "video-files");
    EXPECT_EQ(ThunarFileKind("text/vnd.trolltech.linguist"), "text-files");
    EXPECT_EQ(ThunarFileKind("audio/ogg"), "audio-files");
    EXPECT_EQ(ThunarFileKind("application/vnd.ms-asf"), "other-files");
}

} // namespace
} // namespace subvane
