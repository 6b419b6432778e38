// One local folder listed into the local list's model and sorted by name, as one whole process,
// to set beside `ls -l` of the same folder. Prints the number of rows.
#include "ui/main_window/LocalFilesModel.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    quobra::LocalFilesModel model;
    model.SetHiddenFilesVisible(1);
    model.AppendFolder(QString::fromLocal8Bit(argv[1]));
    model.SortRows();
    std::printf("%d\n", model.rowCount());
    return 0;
}
