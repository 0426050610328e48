#pragma once
// A helper program a test runs beside itself (socat, a Python Modbus server,
// mbpoll, pvnsim): started without a shell, its standard output read through a
// pipe, ended with SIGTERM when the test is done with it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

class CChildProcess {
public:
    CChildProcess() = default;
    ~CChildProcess() { Stop(); }
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // Starts the program, looked up on PATH, with its arguments (program name first).
    bool Start(const std::vector<std::string>& arguments) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const int failed = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_output = out[0];
        if (failed != 0) m_pid = -1;
        return failed == 0;
    }

    // The next line of output (without its line end); false on time-out or end of output.
    bool ReadLine(std::string& line, std::chrono::milliseconds timeOut) {
        const auto end = std::chrono::steady_clock::now() + timeOut;
        for (;;) {
            if (const std::size_t newline = m_pending.find('\n'); newline != std::string::npos) {
                line = m_pending.substr(0, newline);
                m_pending.erase(0, newline + 1);
                return true;
            }
            if (!ReadSome(end)) return false;
        }
    }

    // Waits for the end of the program: its exit code (-1 when it did not end in
    // time or was killed) and all its remaining output.
    int Wait(std::string& output, std::chrono::milliseconds timeOut) {
        const auto end = std::chrono::steady_clock::now() + timeOut;
        while (ReadSome(end)) {}
        output = m_pending;
        m_pending.clear();
        int status = 0;
        while (m_pid > 0 && std::chrono::steady_clock::now() < end) {
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            poll(nullptr, 0, 5);
        }
        return -1;
    }

    // Sends the program a signal; Wait tells how it ended.
    void Signal(int number) {
        if (m_pid > 0) kill(m_pid, number);
    }

    void Stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (m_output >= 0) close(m_output);
        m_output = -1;
    }

private:
    bool ReadSome(std::chrono::steady_clock::time_point end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd entry{m_output, POLLIN, 0};
        if (m_output < 0 || left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0) return false;
        char chunk[512];
        const ssize_t got = read(m_output, chunk, sizeof(chunk));
        if (got <= 0) return false;
        m_pending.append(chunk, static_cast<std::size_t>(got));
        return true;
    }

    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_pending;
};
