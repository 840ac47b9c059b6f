#pragma once

#include "platform/db/Connection.h"

// The connection every data module uses: read-committed transactions that statements start and
// stop on their own, and the connection's own transaction committed when the connection is
// closed with it still open.
class TFDConnection : public fb::Connection
{
public:
    TFDConnection() = default;
    explicit TFDConnection(fb::ConnectionParams params);
    ~TFDConnection();

    // Commits the connection's own transaction when it is active, then closes. (Closing
    // through a plain fb::Connection reference rolls it back instead.)
    void close();
};
