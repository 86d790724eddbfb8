/*
 * Turns a paper size and orientation into one page-format code, picks the locale's default paper,
 * and writes both indexes into the first params record.
 */
#include "reports/pageformatcode.h"

#include "platform/datetime/localetexts.h"
#include "platform/db/table.h"

namespace tw::reports {

int DerivePageFormatCode(int sizeIndex, int orientationIndex, int previousCode)
{
    if (sizeIndex < 0 || sizeIndex > 2)
        return previousCode;
    // For example, A4 (2) landscape gives 5 and Legal (1) portrait gives 2.
    return 2 * sizeIndex + (orientationIndex != 0 ? 1 : 0);
}

int UsualPaperSizeIndex()
{
    return locale::Formats().letterPaper ? 0 : 2;
}

bool StorePageFormat(db::Table& params, int sizeIndex, int orientationIndex)
{
    if (!params.active())
        return false;
    // Only the first record is written.
    params.first();
    if (params.eof())
        return false;
    params.edit();
    params.fieldByName("PAPERSZ").setAsInteger(sizeIndex);
    params.fieldByName("PAPERO").setAsInteger(orientationIndex);
    params.post();
    return true;
}

}  // namespace tw::reports
