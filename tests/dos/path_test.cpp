#include "dos/path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ExpandCase {
    const char* name;
    const char* current;
    const char* path;
    const char* expanded;
};

TEST(ExpandPath, FollowsDosRules) {
    const ExpandCase cases[] = {
        {"relative name", "C:\\IN", "foo.zip", "C:\\IN\\FOO.ZIP"},
        {"relative subdirectory", "C:\\IN", "sub\\a.txt", "C:\\IN\\SUB\\A.TXT"},
        {"slash separators", "C:\\IN", "sub/dir/a.txt", "C:\\IN\\SUB\\DIR\\A.TXT"},
        {"parent", "C:\\IN", "..\\x", "C:\\X"},
        {"parent alone", "C:\\IN", "..", "C:\\"},
        {"parent at the root stays", "C:\\IN", "..\\..\\..\\x", "C:\\X"},
        {"dot alone", "C:\\IN", ".", "C:\\IN"},
        {"dot inside", "C:\\IN", ".\\a\\.\\b", "C:\\IN\\A\\B"},
        {"dot dot inside", "C:\\IN", "a\\..\\b", "C:\\IN\\B"},
        {"rooted without drive", "C:\\IN", "\\abs\\f", "C:\\ABS\\F"},
        {"rooted with slash", "C:\\IN", "/abs/f", "C:\\ABS\\F"},
        {"absolute with drive", "C:\\IN", "C:\\x", "C:\\X"},
        {"other drive absolute", "C:\\IN", "e:\\Tmp\\.\\a\\..\\b", "E:\\TMP\\B"},
        {"other drive relative", "C:\\IN", "d:foo", "D:\\IN\\FOO"},
        {"drive alone", "C:\\IN", "C:", "C:\\IN"},
        {"empty name", "C:\\IN", "", "C:\\IN"},
        {"trailing backslash kept", "C:\\IN", "netmail\\", "C:\\IN\\NETMAIL\\"},
        {"trailing slash kept", "C:\\IN", "netmail/", "C:\\IN\\NETMAIL\\"},
        {"doubled separators", "C:\\IN", "a\\\\b//c", "C:\\IN\\A\\B\\C"},
        {"root directory", "C:\\", "foo", "C:\\FOO"},
        {"root backslash", "C:\\IN", "\\", "C:\\"},
        {"parent of the root", "C:\\", "..", "C:\\"},
        {"high bytes unchanged", "C:\\IN", "\x84t\x8e.txt", "C:\\IN\\\x84T\x8E.TXT"},
        {"lower-case current directory", "c:\\in", "x", "C:\\IN\\X"},
    };
    for (const ExpandCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dos::ExpandPath(c.path, c.current), c.expanded);
        EXPECT_EQ(dos::ExpandPathUncut(c.path, c.current), c.expanded);
    }
}

TEST(ExpandPath, CutsToSeventyNineCharacters) {
    const std::string name(100, 'a');
    const std::string uncut = dos::ExpandPathUncut(name, "C:\\IN");
    EXPECT_EQ(uncut, "C:\\IN\\" + std::string(100, 'A'));
    const std::string cut = dos::ExpandPath(name, "C:\\IN");
    EXPECT_EQ(cut.size(), dos::kMaxPath);
    EXPECT_EQ(cut, uncut.substr(0, dos::kMaxPath));
}

TEST(ExpandPath, ExactlySeventyNineIsKept) {
    const std::string name(73, 'b');  // "C:\IN\" is 6 characters
    EXPECT_EQ(dos::ExpandPath(name, "C:\\IN").size(), 79u);
    EXPECT_EQ(dos::ExpandPath(name, "C:\\IN"), dos::ExpandPathUncut(name, "C:\\IN"));
}

struct SplitCase {
    const char* name;
    std::string path;
    std::string dir;
    std::string file;
    std::string ext;
};

TEST(SplitPath, SplitsDirectoryNameAndExtension) {
    const std::string long_dir = "C:\\" + std::string(70, 'X') + "\\";
    const SplitCase cases[] = {
        {"full path", "C:\\FILES\\NEWS.ZIP", "C:\\FILES\\", "NEWS", ".ZIP"},
        {"name only", "NEWS.ZIP", "", "NEWS", ".ZIP"},
        {"no extension", "C:\\FILES\\README", "C:\\FILES\\", "README", ""},
        {"drive and name", "C:NEWS", "C:", "NEWS", ""},
        {"slash separator", "a/b/c.txt", "a/b/", "c", ".txt"},
        {"first dot starts the extension", "c.tar.gz", "", "c", ".tar"},
        {"long name cut", "LONGFILENAME.TEXT", "", "LONGFILE", ".TEX"},
        {"directory only", "C:\\DIR\\", "C:\\DIR\\", "", ""},
        {"dot file", ".profile", "", "", ".pro"},
        {"dot in a directory name", "C:\\A.B\\FILE", "C:\\A.B\\", "FILE", ""},
        {"empty", "", "", "", ""},
        {"long directory cut", long_dir + "F.TXT", long_dir.substr(0, 67), "F", ".TXT"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const dos::PathParts parts = dos::SplitPath(c.path);
        EXPECT_EQ(parts.dir, c.dir);
        EXPECT_EQ(parts.name, c.file);
        EXPECT_EQ(parts.ext, c.ext);
    }
}

TEST(IsRootedPath, TellsNamesThatStartAtTheRoot) {
    EXPECT_TRUE(dos::IsRootedPath("C:\\X"));
    EXPECT_TRUE(dos::IsRootedPath("\\X"));
    EXPECT_TRUE(dos::IsRootedPath("d:/x"));
    EXPECT_FALSE(dos::IsRootedPath("D:X"));
    EXPECT_FALSE(dos::IsRootedPath("X\\Y"));
    EXPECT_FALSE(dos::IsRootedPath("C:"));
    EXPECT_FALSE(dos::IsRootedPath(""));
}

TEST(DosDirFromHost, MapsHostDirectories) {
    EXPECT_EQ(dos::DosDirFromHost("/tmp/t"), "C:\\TMP\\T");
    EXPECT_EQ(dos::DosDirFromHost("/"), "C:\\");
    EXPECT_EQ(dos::DosDirFromHost("/home/Kim/"), "C:\\HOME\\KIM");
}

TEST(EqualsIgnoringCase, ComparesAsciiLettersOnly) {
    EXPECT_TRUE(dos::EqualsIgnoringCase("readme.TXT", "README.txt"));
    EXPECT_FALSE(dos::EqualsIgnoringCase("readme", "readme2"));
    EXPECT_FALSE(dos::EqualsIgnoringCase("\x84", "\x8e"));  // CP437 a-umlaut, A-umlaut
    EXPECT_FALSE(dos::EqualsIgnoringCase("[", "{"));        // 0x5B and 0x7B differ by 32 too
    EXPECT_EQ(dos::AsciiUpper('z'), 'Z');
    EXPECT_EQ(dos::AsciiUpper('@'), '@');
    EXPECT_EQ(dos::AsciiUpper('`'), '`');
}

}  // namespace
