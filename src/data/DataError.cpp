#include "DataError.h"

#include "TorvikError.h"

namespace DataError {

void Throw(long number, const QString& source, const QString& description)
{
    throw TorvikError(number, source, description);
}

} // namespace DataError
