// Writes the ZVK-40 and ZVK-80/160 templates from the program-layout table, through the
// configuration writer itself, so a template is exactly what a saved configuration is.
//   zvk-templategen <ZVK-40 template> <ZVK-80/160 template>
#include <cstdio>

#include "model/ProgramLayout.h"
#include "model/ZVKData.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <ZVK-40 template> <ZVK-80/160 template>\n", argv[0]);
    return 2;
  }
  const zvk::SystemModel models[] = {zvk::SystemModel::ZVK40, zvk::SystemModel::ZVK80};
  for (int i = 0; i < 2; ++i) {
    zvk::ZVKData data(nullptr);
    zvk::ProgramLayouts::fillTemplate(data, models[i]);
    const QString path = QString::fromLocal8Bit(argv[i + 1]);
    if (!data.saveData(path)) {
      std::fprintf(stderr, "could not write %s\n", argv[i + 1]);
      return 1;
    }
  }
  return 0;
}
