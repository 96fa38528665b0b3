// The loopback HTTP server on a thread of its own, for clients that keep the main thread
// waiting (a synchronous fetch, a program started as its own process whose test waits
// without running events). Requests are recorded as they arrive and can be read at any time.
#pragma once

#include "support/LoopbackHttpServer.h"

#include <QEventLoop>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

class ThreadedLoopbackServer
{
public:
    // setUp installs the handlers; it runs on the server's thread.
    explicit ThreadedLoopbackServer(std::function<void(LoopbackHttpServer &)> setUp)
    {
        QSemaphore ready;
        thread_.reset(QThread::create([this, setUp, &ready] {
            LoopbackHttpServer server;
            setUp(server);
            // Every request is recorded here too, as it comes.
            QObject recorder;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &recorder, [this, &server] {
                std::lock_guard lock(mutex_);
                while (requests_.size() < server.requests.size())
                    requests_.push_back(server.requests[requests_.size()]);
            });
            poll.start(5);
            base_ = server.base();
            QEventLoop loop;
            loop_ = &loop;
            ready.release();
            loop.exec();
            std::lock_guard lock(mutex_);
            while (requests_.size() < server.requests.size())
                requests_.push_back(server.requests[requests_.size()]);
        }));
        thread_->start();
        ready.acquire();
    }
    ~ThreadedLoopbackServer() { stop(); }
    ThreadedLoopbackServer(const ThreadedLoopbackServer &) = delete;
    ThreadedLoopbackServer &operator=(const ThreadedLoopbackServer &) = delete;

    void stop()
    {
        if (!thread_)
            return;
        QMetaObject::invokeMethod(loop_, &QEventLoop::quit, Qt::QueuedConnection);
        thread_->wait();
        thread_.reset();
    }
    QString base() const { return base_; }
    std::vector<LoopbackHttpServer::Request> requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Waits (without running the caller's events) until n requests came, at most ms.
    bool waitForRequests(std::size_t n, int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (requests().size() >= n)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return requests().size() >= n;
    }

private:
    std::unique_ptr<QThread> thread_;
    QEventLoop *loop_ = nullptr;
    QString base_;
    std::mutex mutex_;
    std::vector<LoopbackHttpServer::Request> requests_;
};

}  // namespace testsupport
