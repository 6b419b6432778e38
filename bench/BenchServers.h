#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Loopback test servers for the transfer benchmarks, started with the test fixtures' script
// into a state folder of the benchmark's own.
namespace quobra::bench {

class BenchServers
{
public:
    // stateFolderName: a folder of the build folder, or an absolute path (one on tmpfs, say).
    explicit BenchServers(const QString& stateFolderName);

    // Runs "servers.sh <action> <fixture> <state>"; true when it succeeded.
    bool Run(const QString& action, const QString& fixture) const;
    // The KEY=value lines the fixture wrote when it started.
    QHash<QString, QString> Env(const QString& fixture) const;
    // Starts the fixture and gives its user's folder a folder named folder of `entries` files
    // (made once, kept while the state folder lasts); the fixture's values, or none when it did
    // not start.
    QHash<QString, QString> StartWithFolder(const QString& fixture, const QString& folder, int entries) const;
    // Its file.
    QString EnvFile(const QString& fixture) const;
    // The KEY=value lines of such a file.
    static QHash<QString, QString> ReadEnvFile(const QString& path);

private:
    QString State;
};

// One fixture of a benchmark's own, its state in a scratch folder named after name and this
// process; stopped, and its state removed, when this goes.
class OwnFixture
{
public:
    OwnFixture(const QString& name, const QString& fixture);
    ~OwnFixture();
    OwnFixture(const OwnFixture&) = delete;
    OwnFixture& operator=(const OwnFixture&) = delete;

    // False, having said why, when it did not start.
    bool Start() const;
    QHash<QString, QString> Env() const { return Servers.Env(Fixture); }
    QString EnvFile() const { return Servers.EnvFile(Fixture); }

private:
    QString StatePath;
    QString Fixture;
    BenchServers Servers;
};

// lftp set as a careful user sets it: TLS forced on control and data, the certificate checked,
// one transfer at a time like the engine, a fixed TLS version ("TLS1.2"); command runs once it
// has connected to the fixture of env.
QStringList LftpCommand(const QHash<QString, QString>& env, const QString& tlsVersion, const QString& command);

// A folder of this name on tmpfs (/dev/shm) when there is one, otherwise in the build folder:
// files that both sides of a comparison use, kept off the disk so its noise hides nothing.
QString ScratchFolder(const QString& name);

// Makes this process trust the fixture's own certificate authority (its CA_CERT value), as a
// system that trusts it would.
void TrustFixtureCA(const QHash<QString, QString>& env);

// Writes bytes of pseudo-random content (the same for the same seed) to path.
bool MakeRandomFile(const QString& path, qint64 bytes, quint32 seed);
// files small files of 1 to 16 KiB ("file 0000.bin" on, the same content for the same number), in
// folder itself or, nested, in folders of 100 below it ("d00", "d01"...).
bool MakeSmallFiles(const QString& folder, int files, bool nested);
// The files below root, in its folders too.
int CountFiles(const QString& root);
// A fresh empty folder owned like reference (the server writes into it as its own user).
bool FreshFolder(const QString& path, const QString& reference);

// Peak resident memory of this process (VmHWM), in KiB.
qint64 PeakRssKb();
// Bytes of heap in use now.
qint64 HeapInUse();

} // namespace quobra::bench
