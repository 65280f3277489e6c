// vardle-uci as a child process behind two pipes, driven line by line as a GUI drives it.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vardle::uci::test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class UciProcess {
  public:
    UciProcess() {
        int toChild[2], fromChild[2];
        // Close-on-exec keeps a second child from holding this one's pipes open.
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(toChild[0], STDIN_FILENO);
            dup2(fromChild[1], STDOUT_FILENO);
            close(toChild[0]);
            close(toChild[1]);
            close(fromChild[0]);
            close(fromChild[1]);
            execl(VARDLE_UCI_PATH, VARDLE_UCI_PATH, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        input = toChild[1];
        output = fromChild[0];
        signal(SIGPIPE, SIG_IGN);
        // The adapter greets before it is asked anything.
        greetingLine = readLine(10s).value_or("");
    }
    ~UciProcess() {
        if (pid <= 0) return;
        closeInput();
        if (!waitExit(10s)) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(output);
    }
    UciProcess(const UciProcess&) = delete;
    UciProcess& operator=(const UciProcess&) = delete;

    bool running() const { return pid > 0 && exitStatus < 0; }
    // The line the adapter printed at start.
    const std::string& greeting() const { return greetingLine; }

    void send(const std::string& line) {
        std::string text = line + "\n";
        const char* p = text.data();
        size_t left = text.size();
        while (left > 0 && input >= 0) {
            ssize_t n = write(input, p, left);
            if (n <= 0) return;
            p += n;
            left -= size_t(n);
        }
    }

    // The next line, or nothing when none comes within `timeout` or the output has ended.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout) {
        const Clock::time_point until = Clock::now() + timeout;
        for (;;) {
            // Buffered lines go out before the end flag or the clock is looked at. After the chunk
            // "a\nb\nc", two calls return "a" and "b", and "c" waits for its newline.
            size_t end = buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer.substr(0, end);
                buffer.erase(0, end + 1);
                all.push_back(line);
                return line;
            }
            if (ended) return std::nullopt;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd fd{output, POLLIN, 0};
            // A timeout or an interrupted poll goes round again, and the deadline check above
            // decides whether to give up.
            if (poll(&fd, 1, int(left.count())) <= 0) continue;
            char chunk[4096];
            ssize_t n = read(output, chunk, sizeof chunk);
            if (n <= 0)
                ended = true;
            else
                buffer.append(chunk, size_t(n));
        }
    }

    // Lines up to and including the first that starts with `prefix`; the test fails when none
    // comes in time.
    std::vector<std::string> readUntil(const std::string& prefix,
                                       std::chrono::milliseconds timeout = 60s) {
        std::vector<std::string> lines;
        const Clock::time_point until = Clock::now() + timeout;
        while (Clock::now() < until) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            std::optional<std::string> line = readLine(left);
            if (!line) break;
            lines.push_back(*line);
            if (line->rfind(prefix, 0) == 0) return lines;
        }
        ADD_FAILURE() << "no line starting with \"" << prefix << "\" came";
        return lines;
    }

    // Sends isready and returns what came before readyok.
    std::vector<std::string> sync() {
        send("isready");
        std::vector<std::string> lines = readUntil("readyok");
        if (!lines.empty()) lines.pop_back();
        return lines;
    }

    void closeInput() {
        // The -1 makes a second call harmless, as when the destructor follows a test that closed
        // the input itself, and turns later sends into no-ops.
        if (input >= 0) close(input);
        input = -1;
    }

    bool waitExit(std::chrono::milliseconds timeout) {
        const Clock::time_point until = Clock::now() + timeout;
        while (exitStatus < 0) {
            int status = 0;
            pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                // A normal exit gives its code, a signal 128 plus its number: SIGKILL, 9, becomes
                // 137. Both are at least 0, which ends the loop.
                exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (Clock::now() >= until) return false;
            usleep(10000);
        }
        return true;
    }
    int status() const { return exitStatus; }

    // Every line read so far.
    const std::vector<std::string>& transcript() const { return all; }

  private:
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    std::string buffer;
    std::string greetingLine;
    bool ended = false;
    int exitStatus = -1;
    std::vector<std::string> all;
};

inline bool startsWith(const std::string& line, const std::string& prefix) {
    return line.rfind(prefix, 0) == 0;
}

// The word after `key` in a line ("bestmove e2e4 ponder e7e5", "bestmove") gives "e2e4".
inline std::string wordAfter(const std::string& line, const std::string& key) {
    // The added spaces let the key match whole words only, even at either end, so "depth" is not
    // found inside "seldepth". For "bestmove e2e4" the match is at 0, the word starts at 0 + 8 + 2
    // = 10 and ends at 14.
    std::string padded = " " + line + " ";
    size_t at = padded.find(" " + key + " ");
    if (at == std::string::npos) return "";
    size_t start = at + key.size() + 2;
    size_t end = padded.find(' ', start);
    return padded.substr(start, end - start);
}

} // namespace vardle::uci::test
