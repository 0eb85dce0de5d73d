// A process that saves a script file the way the program does, for tests that stop it at random points
// or under limits a test process cannot put on itself.
//   oxt-save-helper [--fsize-limit BYTES] [--user UID:GID] loop PATH
//       saves version B, A, B, ... over PATH until killed; one byte on stdout after each save
//   oxt-save-helper [--fsize-limit BYTES] [--user UID:GID] once PATH
//       saves version B once; prints "ok" or "failed <errno>"
#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "params/ParameterFile.h"
#include "support/SaveVersions.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: oxt-save-helper [--fsize-limit BYTES] [--user UID:GID] loop|once PATH\n");
    return 64;
}

bool LimitFileSize(const char* bytes) {
    // The write that passes the limit fails with EFBIG instead of killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = std::strtoull(bytes, nullptr, 10);
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool BecomeUser(const char* identity) {
    unsigned uid = 0;
    unsigned gid = 0;
    if (std::sscanf(identity, "%u:%u", &uid, &gid) != 2) {
        return false;
    }
    return ::setgroups(0, nullptr) == 0 && ::setresgid(gid, gid, gid) == 0 && ::setresuid(uid, uid, uid) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    int i = 1;
    for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        const bool ok = std::strcmp(argv[i], "--fsize-limit") == 0 ? LimitFileSize(argv[i + 1])
                        : std::strcmp(argv[i], "--user") == 0      ? BecomeUser(argv[i + 1])
                                                                   : false;
        if (!ok) {
            std::perror(argv[i]);
            return Usage();
        }
    }
    if (argc - i != 2) {
        return Usage();
    }
    const std::string mode = argv[i];
    const std::string path = argv[i + 1];

    if (mode == "once") {
        const oxt::FileReport report = oxt::ExportParameterFile(oxt::test::SaveVersion('B'), path, true);
        if (report.ok) {
            std::printf("ok\n");
        } else {
            std::printf("failed %d\n", report.systemError);
        }
        return report.ok ? 0 : 1;
    }
    if (mode != "loop") {
        return Usage();
    }
    const oxt::ValueStore versions[2] = {oxt::test::SaveVersion('B'), oxt::test::SaveVersion('A')};
    for (unsigned n = 0;; ++n) {
        if (!oxt::ExportParameterFile(versions[n % 2], path, false).ok) {
            return 1;
        }
        const char saved = (n % 2) == 0 ? 'B' : 'A';
        if (::write(STDOUT_FILENO, &saved, 1) != 1) {
            return 1;
        }
    }
}
