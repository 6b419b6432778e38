/*
 * A single process-wide Writer queues blocks and writes them on a worker thread that it starts on
 * the first Append. Append and the worker share a mutex-guarded queue and two counters: Handed
 * counts blocks queued and Written counts blocks finished. Wait blocks until Written reaches the
 * Handed value it saw on entry.
 */
#include "platform/BackgroundAppend.h"

#include <QFile>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace quobra::BackgroundAppend {

namespace {

class Writer
{
public:
    // The worker returns only once the queue is empty, so blocks queued before destruction are
    // still written before the join.
    ~Writer()
    {
        {
            std::lock_guard lock(Mutex);
            Stopping = true;
        }
        Changed.notify_all();
        if (Thread.joinable())
            Thread.join();
    }

    void Append(const QString& path, QByteArray bytes)
    {
        {
            std::lock_guard lock(Mutex);
            if (!Thread.joinable())
                Thread = std::thread([this] { Run(); });
            Jobs.push_back({path, std::move(bytes)});
            ++Handed;
        }
        Changed.notify_all();
    }

    void Wait()
    {
        std::unique_lock lock(Mutex);
        // Blocks handed over after this point raise Handed but not until, so a steady stream of
        // new appends cannot keep this caller waiting.
        const quint64 until = Handed;
        Changed.wait(lock, [&] { return Written >= until; });
    }

private:
    struct Job
    {
        QString Path;
        QByteArray Bytes;
    };

    void Run()
    {
        QFile file;
        std::unique_lock lock(Mutex);
        for (;;) {
            Changed.wait(lock, [&] { return Stopping || !Jobs.empty(); });
            if (Jobs.empty()) // stopping, with everything written
                return;
            Job job = std::move(Jobs.front());
            Jobs.pop_front();
            const bool more = !Jobs.empty();
            // File work runs unlocked so that Append and Wait are not held up by the disk.
            lock.unlock();
            // The file stays open while blocks for it follow one another.
            if (file.isOpen() && file.fileName() != job.Path)
                file.close();
            if (!file.isOpen()) {
                file.setFileName(job.Path);
                (void)file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                                QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            }
            if (file.isOpen())
                file.write(job.Bytes);
            // Closing once the queue is empty keeps no file open while idle; a later job for the
            // same path reopens it in append mode.
            if (!more)
                file.close();
            // Frees the block's bytes before retaking the lock; Written rises only after the
            // write, so Wait never returns while a block is still being written.
            job = Job();
            lock.lock();
            ++Written;
            Changed.notify_all();
        }
    }

    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<Job> Jobs;
    quint64 Handed = 0;
    quint64 Written = 0;
    bool Stopping = false;
    std::thread Thread;
};

Writer& TheWriter()
{
    static Writer writer;
    return writer;
}

} // namespace

void Append(const QString& path, QByteArray bytes)
{
    // Empty blocks never reach the writer and so are not counted in Handed.
    if (!bytes.isEmpty())
        TheWriter().Append(path, std::move(bytes));
}

void Wait()
{
    TheWriter().Wait();
}

} // namespace quobra::BackgroundAppend
