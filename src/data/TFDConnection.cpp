/*
 * Commits an open transaction before closing; if that fails in the destructor, the error is
 * dropped and the base connection closed.
 */
#include "data/TFDConnection.h"

TFDConnection::TFDConnection(fb::ConnectionParams params) : fb::Connection(std::move(params)) {}

TFDConnection::~TFDConnection()
{
    try {
        close();
    } catch (...) {
        fb::Connection::close();
    }
}

void TFDConnection::close()
{
    if (connected() && inTransaction())
        commit();
    fb::Connection::close();
}
