#include "listings_once.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "dos/posix/posix_host.h"
#include "support/faulty_host.h"
#include "support/temp_dir.h"

namespace {

using testing_support::HostCall;

std::vector<std::string> Names(dos::Host& host, const std::string& dir) {
    std::vector<std::string> names;
    EXPECT_EQ(host.ListDir(dir, names), 0);
    std::sort(names.begin(), names.end());
    return names;
}

// A directory is read once. A change made through the host shows in what it gives after; one
// made elsewhere does not.
TEST(ListingsOnce, ReadsADirectoryOnceAndKeepsItsOwnChangesInIt) {
    testing_support::TempDir temp;
    temp.WriteFile("a", "");
    dos::PosixHost real;
    testing_support::FaultyHost counted(real);
    core::ListingsOnce host(counted);

    EXPECT_EQ(Names(host, temp.path()), (std::vector<std::string>{"a"}));
    temp.WriteFile("b", "");  // not through the host
    EXPECT_EQ(Names(host, temp.path()), (std::vector<std::string>{"a"}));

    const int fd = host.CreateUnnamed(temp.path());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(host.Publish(fd, temp / "c"), 0);
    ASSERT_EQ(host.Close(fd), 0);
    EXPECT_EQ(Names(host, temp.path()), (std::vector<std::string>{"a", "c"}));
    ASSERT_EQ(host.Unlink(temp / "a"), 0);
    EXPECT_EQ(Names(host, temp.path()), (std::vector<std::string>{"c"}));
    ASSERT_EQ(host.Rename(temp / "b", temp / "d"), 0);
    EXPECT_EQ(Names(host, temp.path()), (std::vector<std::string>{"c", "d"}));
    // A change that failed changes nothing.
    EXPECT_EQ(host.Unlink(temp / "a"), -ENOENT);
    EXPECT_EQ(Names(host, temp.path()), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(counted.Calls(HostCall::kListDir), 1);

    // A listing handed out shared stays as it was when a change follows.
    dos::SharedListing held;
    ASSERT_EQ(host.ListShared(temp.path(), held), 0);
    ASSERT_EQ(host.Unlink(temp / "c"), 0);
    EXPECT_EQ(held->size(), 2u);
    EXPECT_EQ(Names(host, temp.path()), (std::vector<std::string>{"d"}));
    EXPECT_EQ(counted.Calls(HostCall::kListDir), 1);

    // A listing that failed is not kept: the directory made since is read.
    std::vector<std::string> names;
    EXPECT_EQ(host.ListDir(temp / "later", names), -ENOENT);
    temp.MakeDir("later");
    temp.WriteFile("later/e", "");
    EXPECT_EQ(Names(host, temp / "later"), (std::vector<std::string>{"e"}));
}

}  // namespace
