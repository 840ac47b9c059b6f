#pragma once

#include <QString>

#include <stdexcept>

namespace amostra {

// The folder a sample installation is built in, refused before anything is written: the sample
// writes over nothing of the user's.
class PastaRecusada : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Takes the folder for a new sample installation: an empty folder is taken, an absent one is
// made with the folders above it that are missing. Refused, with the reason in Portuguese: a
// folder that holds anything (an installation or a file of the user's), an item that is not a
// folder, and a folder the user may not write in or make (told as that permission refused).
void preparaPastaDaAmostra(const QString& pasta);

} // namespace amostra
