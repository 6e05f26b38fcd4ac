// Records are read without blocking and checked against their kind's size: the guard is ours,
// but a record that does not fit is dropped rather than read past its end. Every record goes
// through secret memory, since a settings record holds a stored password.
#include "win16/display/guard_link.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace win16 {

using guard::InputRecord;
using guard::RecordKind;

// Null with `error` untouched means the variable is not set; null with a message means that its
// value is unusable.
std::unique_ptr<GuardLink> GuardLink::fromEnvironment(std::string& error) {
    const char* text = std::getenv(guard::kSocketVariable);
    if (!text) return nullptr;
    int fd = -1, type = 0;
    socklen_t length = sizeof type;
    const char* end = text + std::strlen(text);
    // The whole text must be a number: "7x" stops at the x and is refused. Empty or overflowing
    // text leaves fd at -1, which the test against 3 refuses along with the standard streams.
    if (std::from_chars(text, end, fd).ptr != end || fd < 3 ||
        ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_SEQPACKET) {
        error = std::string(guard::kSocketVariable) + ": no socket of the guard";
        return nullptr;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return std::unique_ptr<GuardLink>(new GuardLink(fd));
}

GuardLink::~GuardLink() { ::close(fd_); }

// Holds one record at a time: size_ above 0 means that it is still unread, so repeated calls
// return the same one until a caller sets size_ to 0.
bool GuardLink::next() {
    if (size_ > 0) return true;
    if (gone_) return false;
    const ssize_t n = ::recv(fd_, record_.data(), record_.size(), MSG_DONTWAIT);
    // 0 bytes means that the other end closed; EAGAIN only means that nothing is waiting.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) gone_ = true;
    if (n <= 0 || std::size_t(n) > guard::kRecordLimit || std::size_t(n) < sizeof(RecordKind)) return false;
    size_ = std::size_t(n);
    return true;
}

RecordKind GuardLink::kind() const {
    RecordKind k;
    std::memcpy(&k, record_.data(), sizeof k);
    return k;
}

// A record of another kind stays in the buffer, where receive() finds it.
std::optional<SecretText> GuardLink::takeSettings() {
    if (!next() || kind() != RecordKind::Settings) return std::nullopt;
    SecretText settings(std::string_view(record_.data() + sizeof(RecordKind), size_ - sizeof(RecordKind)));
    clearSecret(record_.data(), size_);
    size_ = 0;
    return settings;
}

void GuardLink::covers() {
    if (told_) return;
    // Set before sending, so later calls send nothing, even if this send fails.
    told_ = true;
    const RecordKind covers = RecordKind::Covers, kind = RecordKind::Settings;
    ::send(fd_, &covers, sizeof covers, MSG_NOSIGNAL);
    const std::optional<SecretText> kept = settings_ ? settings_() : std::nullopt;
    if (!kept || kept->size() > guard::kSettingsLimit) return;
    const std::string_view settings = *kept;
    // Kind and text go out in one send, because a SOCK_SEQPACKET socket keeps each send as one
    // record.
    std::vector<char, SecretAllocator<char>> record(sizeof kind + settings.size());
    std::memcpy(record.data(), &kind, sizeof kind);
    std::memcpy(record.data() + sizeof kind, settings.data(), settings.size());
    ::send(fd_, record.data(), record.size(), MSG_NOSIGNAL);
}

bool GuardLink::newScreen() {
    const RecordKind kind = RecordKind::NewScreen;
    return ::send(fd_, &kind, sizeof kind, MSG_NOSIGNAL) == ssize_t(sizeof kind);
}

// Empties the socket without waiting. Records read before a hangup are still appended, even though
// the result is then false.
bool GuardLink::receive(std::vector<InputRecord>& records) {
    while (next()) {
        const RecordKind k = kind();
        // Terminate counts by its kind alone, whatever its length; other kinds must have exactly
        // the size of an InputRecord.
        if (k == RecordKind::Terminate) {
            records.push_back(InputRecord{k, 0, 0, 0, 0, 0});
        } else if (size_ == sizeof(InputRecord)) {
            InputRecord r;
            std::memcpy(&r, record_.data(), sizeof r);
            records.push_back(r);
        }
        clearSecret(record_.data(), size_);  // a key of a password
        size_ = 0;
    }
    return !gone_;
}

}  // namespace win16
