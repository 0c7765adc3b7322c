// A display server that accepts connections and never answers: a listener
// the test owns on the loopback address, at the port of an X display
// (6000 + the display's number, the first number from 78 that is free).
// Nothing is ever accepted or written, so a client that connects waits for
// the server's greeting for ever.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

class SilentDisplay {
public:
    SilentDisplay()
    {
        for (int number = 78; number < 1000 && m_Socket < 0; ++number) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return;
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && listen(fd, 8) == 0) {
                m_Socket = fd;
                m_Number = number;
            } else
                close(fd);
        }
    }
    ~SilentDisplay()
    {
        if (m_Socket >= 0)
            close(m_Socket);
    }
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;

    bool IsListening() const { return m_Socket >= 0; }
    // The DISPLAY value that names it.
    std::string Name() const { return "127.0.0.1:" + std::to_string(m_Number); }

private:
    int m_Socket = -1;
    int m_Number = 0;
};
