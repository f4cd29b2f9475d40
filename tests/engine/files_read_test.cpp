// Reading whole files: anything but a regular file is refused at once, never waited on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "engine/files/FileLookup.h"
#include "engine/files/ReadFile.h"

namespace {

namespace fs = std::filesystem;
using Status = eng::FileRead::Status;

TEST(ReadRegularFile, RefusesWhatIsNotAPlainFileOfAFittingSize) {
    // mkdtemp replaces the X's in place, so this must be a writable array; afterwards it holds the
    // real path.
    char tmpl[] = "/tmp/horsecare-read-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    // The temporary stream closes at the end of the statement, so all 12 bytes are on disk before
    // any read.
    std::ofstream(dir / "text") << "twelve bytes";
    fs::create_directory(dir / "folder");
    // Nothing ever writes to this FIFO, so a reader that opened it in blocking mode would hang the
    // test instead of failing it.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir / "fifo", dir / "link-to-fifo");

    struct Case {
        const char* name;
        std::uint64_t limit;
        Status status;
    };
    // The limit is inclusive: 12 bytes fit within 12 and are too large for 11.
    const Case cases[] = {
        {"text", 100, Status::Ok},
        {"text", 12, Status::Ok},
        {"text", 11, Status::TooLarge},
        {"missing", 100, Status::Missing},
        {"folder", 100, Status::NotRegular},
        {"fifo", 100, Status::NotRegular},
        {"link-to-fifo", 100, Status::NotRegular},
    };
    for (const Case& c : cases) {
        const eng::FileRead r = eng::readRegularFile(dir / c.name, c.limit);
        EXPECT_EQ(r.status, c.status) << c.name << " within " << c.limit << ": " << r.why;
        if (c.status == Status::Ok)
            EXPECT_EQ(r.bytes, "twelve bytes");
        else
            EXPECT_FALSE(r.why.empty()) << c.name;
    }

    // The asset lookup reads through the same door: a FIFO is no asset, nor a file over the limit.
    eng::FileLookup files;
    // The link's target lies inside this root, so its refusal below comes from the kind of file,
    // not from leading outside.
    files.setRoot(dir);
    std::string problem;
    EXPECT_EQ(files.read("text", 100, problem), "twelve bytes");
    EXPECT_FALSE(files.read("link-to-fifo", 100, problem));
    EXPECT_FALSE(files.read("text", 11, problem));
    EXPECT_EQ(problem, "is 12 bytes, more than 11");
    EXPECT_FALSE(files.read("missing", 100, problem));
    EXPECT_EQ(problem, "missing");
    fs::remove_all(dir);
}

}  // namespace
