#pragma once

// Internal to platform/db: QVariant values in and out of the engine's message buffers.

#include "platform/db/Statement.h"

#include <firebird/Interface.h>

#include <vector>

namespace fb::detail {

// An input message laid out for the bound values' own types; the engine converts them to the
// parameters' declared types.
class InputMessage
{
public:
    InputMessage() = default;
    ~InputMessage();
    InputMessage(const InputMessage&) = delete;
    InputMessage& operator=(const InputMessage&) = delete;

    void build(Firebird::ThrowStatusWrapper* status, Firebird::IAttachment* attachment,
               Firebird::ITransaction* transaction, Firebird::IMessageMetadata* declared,
               const std::vector<QVariant>& values);

    Firebird::IMessageMetadata* metadata() const { return metadata_; }
    unsigned char* buffer() { return buffer_.empty() ? nullptr : buffer_.data(); }

private:
    Firebird::IMessageMetadata* metadata_ = nullptr;
    std::vector<unsigned char> buffer_;
};

std::vector<Column> describe(Firebird::ThrowStatusWrapper* status,
                             Firebird::IMessageMetadata* metadata);

QVariant readValue(Firebird::ThrowStatusWrapper* status, Firebird::IAttachment* attachment,
                   Firebird::ITransaction* transaction, Firebird::IMessageMetadata* metadata,
                   unsigned index, const unsigned char* buffer);

} // namespace fb::detail
