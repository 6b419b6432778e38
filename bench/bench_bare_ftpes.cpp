// The floor for the small-file comparisons: a bare FTPES client, blocking sockets and OpenSSL
// and nothing else, that sends what the engine sends for every file ("SIZE", "PASV", "RETR" or
// "STOR") and does the least TLS work a client can: one TLS context for the whole run, and every
// data connection resumes a copy of the control connection's session already in memory (no
// decoding, no certificates copied). Whatever it takes over a yardstick is the server's and the
// protocol's share, not the client's. Names come from the file system (the servers run on this
// machine), so it sends no listing commands; the folders are few beside the files.
//
// usage: bench_bare_ftpes <env file> 1.2|1.3 get-tree <remote folder> <local folder>
//        bench_bare_ftpes <env file> 1.2|1.3 put-tree <local folder> <remote folder>
// (a tree is one level of folders of files, as the transfer benchmark makes it; a get copies the
// remote folder into the local one under its own name, a put the local folder into the remote one)
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "bench_bare_ftpes: %s\n", what.c_str());
    ERR_print_errors_fp(stderr);
    std::exit(1);
}

int Connect(const std::string& host, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    if (fd < 0 || ::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1
        || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        Fail("cannot connect to " + host + ":" + std::to_string(port));
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

class Control
{
public:
    Control(const std::string& host, int port) : Fd(Connect(host, port)) {}

    void StartTLS(SSL_CTX* context, const std::string& host)
    {
        Send("AUTH TLS");
        Expect(234);
        Tls = SSL_new(context);
        SSL_set_fd(Tls, Fd);
        SSL_set1_host(Tls, host.c_str());
        if (SSL_connect(Tls) != 1)
            Fail("control connection handshake");
    }

    void Send(const std::string& command)
    {
        const std::string line = command + "\r\n";
        const int n = Tls ? SSL_write(Tls, line.data(), int(line.size())) : int(::write(Fd, line.data(), line.size()));
        if (n != int(line.size()))
            Fail("cannot send " + command.substr(0, 4));
    }

    // The code of the next whole reply (its last line in Last).
    int Reply()
    {
        std::string first = Line();
        if (first.size() > 3 && first[3] == '-') {
            const std::string end = first.substr(0, 3) + " ";
            while (Line().compare(0, 4, end) != 0) {
            }
        }
        return std::atoi(Last.c_str());
    }

    void Expect(int code)
    {
        if (Reply() != code)
            Fail("expected " + std::to_string(code) + ", got: " + Last);
    }

    SSL* Tls = nullptr;
    std::string Last;

private:
    std::string Line()
    {
        for (;;) {
            const size_t end = Buffer.find('\n');
            if (end != std::string::npos) {
                Last = Buffer.substr(0, end + 1);
                Buffer.erase(0, end + 1);
                return Last;
            }
            char chunk[4096];
            const int n = Tls ? SSL_read(Tls, chunk, sizeof chunk) : int(::read(Fd, chunk, sizeof chunk));
            if (n <= 0)
                Fail("control connection ended");
            Buffer.append(chunk, size_t(n));
        }
    }

    int Fd;
    std::string Buffer;
};

std::map<std::string, std::string> ReadEnv(const char* path)
{
    std::map<std::string, std::string> env;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            env[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return env;
}

// Folders of the tree (the tree itself first when it holds files), each with its sorted files.
std::vector<std::pair<std::string, std::vector<std::string>>> Tree(const fs::path& root)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> tree;
    std::vector<fs::path> folders {root};
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.is_directory())
            folders.push_back(entry.path());
    }
    std::sort(folders.begin() + 1, folders.end());
    for (const fs::path& folder : folders) {
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file())
                files.push_back(entry.path().filename().string());
        }
        std::sort(files.begin(), files.end());
        const std::string relative = folder == root ? std::string() : folder.filename().string();
        if (!files.empty() || !relative.empty())
            tree.emplace_back(relative, std::move(files));
    }
    return tree;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6)
        Fail("usage: bench_bare_ftpes <env file> 1.2|1.3 get-tree|put-tree <from> <to>");
    auto env = ReadEnv(argv[1]);
    const std::string host = env["HOST"];
    const bool tls13 = std::strcmp(argv[2], "1.3") == 0;
    const bool get = std::strcmp(argv[3], "get-tree") == 0;
    const std::string from = argv[4];
    const std::string to = argv[5];

    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    const int version = tls13 ? TLS1_3_VERSION : TLS1_2_VERSION;
    SSL_CTX_set_min_proto_version(context, version);
    SSL_CTX_set_max_proto_version(context, version);
    SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_CLIENT);
    // The group vsftpd takes first: no retry request, like the engine.
    SSL_CTX_set1_groups_list(context, "P-256:X25519");
    if (SSL_CTX_load_verify_locations(context, env["CA_CERT"].c_str(), nullptr) != 1)
        Fail("cannot read the CA certificate");
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);

    Control control(host, std::atoi(env["PORT"].c_str()));
    control.Expect(220);
    control.StartTLS(context, host);
    control.Send("USER " + env["USER"]);
    control.Expect(331);
    control.Send("PASS " + env["PASSWORD"]);
    control.Expect(230);
    for (const char* command : {"PBSZ 0", "PROT P", "TYPE I"}) {
        control.Send(command);
        control.Expect(200);
    }
    // Read after the login, so that a TLS 1.3 server's tickets have arrived.
    SSL_SESSION* session = SSL_get1_session(control.Tls);

    const std::string root = env["LOCAL_ROOT"];
    const fs::path localRoot = get ? fs::path(to) / fs::path(from).filename() : fs::path(from);
    const std::string remoteRoot = get ? root + "/" + from : to + "/" + fs::path(from).filename().string();
    const auto tree = Tree(get ? fs::path(root) / from : fs::path(from));
    if (!get) {
        control.Send("MKD " + remoteRoot);
        control.Reply();
    }
    std::vector<char> buffer(64 * 1024);
    long files = 0;
    for (const auto& [folder, names] : tree) {
        const std::string remote = folder.empty() ? remoteRoot : remoteRoot + "/" + folder;
        const fs::path local = folder.empty() ? localRoot : localRoot / folder;
        if (get) {
            fs::create_directories(local);
        } else if (!folder.empty()) {
            control.Send("MKD " + remote);
            control.Reply();
        }
        control.Send("CWD " + remote);
        control.Expect(250);
        for (const std::string& name : names) {
            control.Send("SIZE " + name);
            control.Reply();
            control.Send("PASV");
            control.Expect(227);
            int h[4], p[2];
            const size_t open = control.Last.find('(');
            if (open == std::string::npos
                || std::sscanf(control.Last.c_str() + open, "(%d,%d,%d,%d,%d,%d)", &h[0], &h[1], &h[2], &h[3], &p[0], &p[1]) != 6)
                Fail("bad PASV reply: " + control.Last);
            const int dataFd = Connect(host, p[0] * 256 + p[1]);
            control.Send((get ? "RETR " : "STOR ") + name);
            SSL* data = SSL_new(context);
            SSL_set_fd(data, dataFd);
            SSL_SESSION* copy = SSL_SESSION_dup(session);
            SSL_set_session(data, copy);
            SSL_SESSION_free(copy);
            if (SSL_connect(data) != 1 || !SSL_session_reused(data))
                Fail("data connection not resumed");
            control.Expect(150);
            const std::string path = (local / name).string();
            const int fileFd = get ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                                   : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fileFd < 0)
                Fail("cannot open " + path);
            for (;;) {
                if (get) {
                    const int n = SSL_read(data, buffer.data(), int(buffer.size()));
                    if (n <= 0)
                        break;
                    if (::write(fileFd, buffer.data(), size_t(n)) != n)
                        Fail("cannot write " + path);
                } else {
                    const ssize_t n = ::read(fileFd, buffer.data(), buffer.size());
                    if (n <= 0)
                        break;
                    if (SSL_write(data, buffer.data(), int(n)) != n)
                        Fail("cannot send " + path);
                }
            }
            ::close(fileFd);
            SSL_shutdown(data);
            SSL_free(data);
            ::close(dataFd);
            control.Expect(226);
            ++files;
        }
    }
    control.Send("QUIT");
    control.Reply();
    SSL_SESSION_free(session);
    SSL_CTX_free(context);
    std::fprintf(stderr, "%ld files\n", files);
    return 0;
}
