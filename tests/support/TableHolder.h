#pragma once
// Another process that holds a table open, shared, until the object goes away: the way a
// second copy of the program or another dBase tool keeps a database in use.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "core/db/Table.h"

namespace rvtest {

class Holder {
public:
    explicit Holder(const std::filesystem::path& table) {
        int ready[2], quit[2];
        if (::pipe(ready) != 0 || ::pipe(quit) != 0) throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(quit[1]);
            char c = 'n';
            try {
                rv::db::Table t;
                t.setPath(table);
                t.open();
                c = 'y';
                if (::write(ready[1], &c, 1) != 1) ::_exit(2);
                if (::read(quit[0], &c, 1) < 0) ::_exit(3);  // until the parent closes its end
            } catch (...) {
                if (::write(ready[1], &c, 1) != 1) ::_exit(2);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(quit[0]);
        quit_ = quit[1];
        char c = 'n';
        const bool got = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        holding_ = got && c == 'y';
    }
    ~Holder() {
        ::close(quit_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    bool holding() const { return holding_; }

private:
    pid_t pid_ = -1;
    int quit_ = -1;
    bool holding_ = false;
};

}  // namespace rvtest
