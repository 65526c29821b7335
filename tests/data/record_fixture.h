#pragma once
// Small byte records for the reader tests, and running a reader that ends the process
// in a child, to see what it printed and how it exited.
#include "data/data_failure.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Bytes of a record, written in order; numbers high byte first.
struct RecordBytes {
    std::vector<unsigned char> data;

    // The characters of `s`, no terminator; use std::string(ptr, n) for zero bytes.
    RecordBytes &text(const std::string &s)
    {
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    RecordBytes &raw(std::initializer_list<unsigned char> bytes)
    {
        data.insert(data.end(), bytes);
        return *this;
    }
    RecordBytes &u16(unsigned v)
    {
        return raw({static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)});
    }
    RecordBytes &s32(int32_t v)
    {
        const auto bits = static_cast<uint32_t>(v);
        return raw({static_cast<unsigned char>(bits >> 24), static_cast<unsigned char>(bits >> 16),
                    static_cast<unsigned char>(bits >> 8), static_cast<unsigned char>(bits)});
    }
    // Magic, three skipped bytes and the record tag.
    RecordBytes &header(const std::string &tag, const std::string &magic = "KRV-")
    {
        return text(magic).raw({0xA5, 0x00, 0xFF}).text(tag);
    }
    // Keeps only the first `n` bytes, as a record that ends early.
    RecordBytes &cutTo(size_t n)
    {
        data.resize(n);
        return *this;
    }
};

// `word` padded with spaces to a 14-character section tag.
inline std::string tag14(const std::string &word)
{
    return word + std::string(14 - word.size(), ' ');
}

// A copy in a buffer of exactly the record's size, so that AddressSanitizer sees any
// read past its end.
struct ExactRecord {
    explicit ExactRecord(const RecordBytes &r) : size(r.data.size()), bytes(new unsigned char[r.data.size()])
    {
        if (size)
            memcpy(bytes.get(), r.data.data(), size);
    }
    size_t size;
    std::unique_ptr<unsigned char[]> bytes;
};

struct ChildOutcome {
    std::string out;  // everything written to standard output
    int exitCode;     // -1 when the child did not exit normally
};

// Exit code of a child whose body returned instead of ending the process.
constexpr int BODY_RETURNED_EXIT_CODE = 99;

template <class Body>
ChildOutcome runInChild(Body body)
{
    fflush(stdout);
    int fds[2];
    if (pipe(fds) != 0)
        return {"pipe failed", -1};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        body();
        fflush(stdout);
        _exit(BODY_RETURNED_EXIT_CODE);
    }
    close(fds[1]);
    ChildOutcome outcome{"", -1};
    char chunk[256];
    ssize_t n;
    while ((n = read(fds[0], chunk, sizeof chunk)) > 0)
        outcome.out.append(chunk, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    return outcome;
}

// What a reader reported, caught by throwingFailureHandler.
struct DataFailure {
    std::string message;
    int exitCode;
    LibraryAtFailure library;
};

inline void throwingFailureHandler(const char *message, int exitCode, LibraryAtFailure library)
{
    throw DataFailure{message, exitCode, library};
}

// Installs throwingFailureHandler for the lifetime of the guard.
struct ThrowOnDataFailure {
    ThrowOnDataFailure() { dataFailureHandler = throwingFailureHandler; }
    ~ThrowOnDataFailure() { dataFailureHandler = endPrintingDataFailure; }
};

// Exit code of a child whose reader found no memory, through printMemoryFailure.
constexpr int MEMORY_FAILURE_EXIT_CODE = 98;

// A memoryFailureHandler for a child: prints "no memory <making>" and ends it.
inline void printMemoryFailure(const char *making)
{
    printf("no memory %s\n", making);
    fflush(stdout);
    _exit(MEMORY_FAILURE_EXIT_CODE);
}
