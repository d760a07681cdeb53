#pragma once
// What the model needs of the application controller (its facade). The controller
// implements it; tests use a recording double.
#include <QString>
#include <QStringList>

#include "model/tree/ZVKFwd.h"
#include "utils/JavaProperties.h"

namespace zvk {

class IZVKAppState;

class IZVKController {
 public:
  virtual ~IZVKController() = default;

  // The application state machine, or null before the controller has made it.
  virtual IZVKAppState* getAppState() const = 0;
  // Settings read by the communication threads (milliseconds; a count).
  virtual int getZVKCommPause() const = 0;
  virtual int getCommRetryCount() const = 0;
  virtual JavaProperties getAllPrefsProperties() const = 0;
  // The login mode sent when the connect data is empty (0 unless the controller changes it).
  virtual int getCommThreadSendEnq() const = 0;

  // Chooses the template file for the configuration database's current system type.
  virtual void setTemplate() = 0;
  virtual QString getTemplateFileName() const = 0;
  // Imports the listed programs from the file into the tree; marks the file changed.
  virtual bool fileImport(const QString& fileName, const QStringList& progNumbers) = 0;

  virtual void refreshConfigArea(bool flag) = 0;
  // Rebuilds the station and line mapping tables from a 131x program item.
  virtual void updateStationMappings(const ZVKProgItemPtr& item) = 0;
  // Puts the whole group at the head of the receive queue while connected.
  virtual bool retrieveGroupNext(const QString& groupName) = 0;
  virtual void updateRetrieveProgress(const QString& groupName, int loaded, int total) = 0;
};

}  // namespace zvk
