// The real program with its automation driver on pipes, for tests that drive it as a person would.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

class DriverProcess {
public:
    // Starts build/paint-garage (or exe) with the given arguments (typically --headless --drive
    // --data-dir ...); extraEnv ("NAME=value") goes before the inherited environment.
    explicit DriverProcess(const std::vector<std::string>& args, std::string exe = std::string(PG_BINARY_DIR) + "/paint-garage",
                           const std::vector<std::string>& extraEnv = {}) {
        int in[2], out[2];
        EXPECT_EQ(::pipe(in), 0);
        EXPECT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : extraEnv) envp.push_back(const_cast<char*>(e.c_str()));
        for (char** e = environ; *e; ++e) envp.push_back(*e);
        envp.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, exe.c_str(), &fa, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&fa);
        ::close(in[0]);
        ::close(out[1]);
        to_ = ::fdopen(in[1], "w");
        from_ = ::fdopen(out[0], "r");
    }
    ~DriverProcess() {
        if (to_) std::fclose(to_);
        if (from_) std::fclose(from_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    DriverProcess(const DriverProcess&) = delete;
    DriverProcess& operator=(const DriverProcess&) = delete;

    void send(const std::string& line) {
        std::fprintf(to_, "%s\n", line.c_str());
        std::fflush(to_);
    }
    // The next answer line; nullopt when the program is gone.
    std::optional<std::string> answerLine() {
        std::string answer;
        int ch;
        while ((ch = std::fgetc(from_)) != EOF && ch != '\n') answer.push_back(static_cast<char>(ch));
        if (ch == EOF) return std::nullopt;
        return answer;
    }
    std::optional<std::string> askLine(const std::string& line) {
        send(line);
        return answerLine();
    }
    // One command, one answer line. With mustSucceed the answer has to be {"ok":true,...}.
    nlohmann::json ask(const std::string& line, bool mustSucceed = true) {
        const std::string answer = askLine(line).value_or("");
        nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
        if (mustSucceed) {
            EXPECT_TRUE(j.is_object() && j.value("ok", false)) << line << " -> " << answer;
        }
        return j;
    }
    // SIGKILL now, as a phone's task killer would.
    void killNow() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
        pid_ = -1;
    }
    // Closes the input and waits; the exit code, or -1 when the program did not exit normally.
    int finish() {
        std::fclose(to_);
        to_ = nullptr;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The signal that ended the program at finish(), 0 when it exited.
    int endingSignal() const { return signal_; }

private:
    int signal_ = 0;
    pid_t pid_ = -1;
    std::FILE* to_ = nullptr;
    std::FILE* from_ = nullptr;
};
