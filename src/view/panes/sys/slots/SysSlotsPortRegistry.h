#pragma once
// Which field of the "System Slots" pages holds which station port, trunk-line port and IP
// line, so that no port is given to two fields; the free-port search of the automatic port
// assignment and the port swap of the Swap dialog work on the same record.
//
// Ports are decimal texts without leading zeros ("1", "128"); fields are named by the pages
// ("Primary Port 3 in slot 2", "Port 25 in Analog Stations has ", "Main Board 1" ...). The
// swap reads the slot, card and circuit back from these names, so their form is a contract.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zvk {

class SysSlotsPortRegistry {
 public:
  enum class PortKind { Station, Line };
  // swapPorts' kinds and answers (the Swap dialog shows texts for the negative ones).
  static constexpr int SWAP_STATIONS = 1;
  static constexpr int SWAP_LINES = 2;
  static constexpr int SWAP_OK = 0;
  static constexpr int SWAP_STATIONS_UNMAPPED = -1;
  static constexpr int SWAP_SOURCE_SECONDARY = -2;
  static constexpr int SWAP_DESTINATION_SECONDARY = -3;
  static constexpr int SWAP_NOT_SAVED = -4;
  static constexpr int SWAP_LINES_UNMAPPED = -5;
  // A holder that is no slot or small-system card field (a SIP port): nothing to write.
  static constexpr int SWAP_NOT_SWAPPABLE = -6;

  static int maxPort(PortKind kind) { return kind == PortKind::Station ? 128 : 64; }

  // --- Assignments ---
  // "" when the field now holds the port (or already did), else the duplicate message.
  QString assignStationPortToField(const QString& port, const QString& field);
  QString assignLinePortToField(const QString& port, const QString& field);
  bool releaseStnPort(const QString& port);
  bool releaseLinePort(const QString& port);
  void releaseStnPortByFieldNum(const QString& field);
  void releaseLinePortByFieldNum(const QString& field);
  std::optional<QString> getStationPortByField(const QString& field) const;
  std::optional<QString> getLinePortByField(const QString& field) const;
  std::optional<QString> getFieldByStationPort(const QString& port) const;
  std::optional<QString> getFieldByLinePort(const QString& port) const;
  // The IP-line record of the SIP lines page.
  QString assignIPLineToField(const QString& line, const QString& field);
  std::optional<QString> getFieldByIPLine(const QString& line) const;
  std::optional<QString> getIPLineByField(const QString& field) const;
  void releaseIPLine(const QString& line);
  // Empties every map.
  void clear();
  int stationCount() const { return static_cast<int>(m_stations.size()); }
  int lineCount() const { return static_cast<int>(m_lines.size()); }

  // --- Free ports ---
  // `size` consecutive free ports from `first`; a taken port moves the candidate block on by
  // `size` (blocks stay aligned to `first`). True when the list holds a whole block.
  bool getNextPortBlock(PortKind kind, int first, int size, QStringList& list) const;
  // `count` free ports from port 1 in blocks of `size`, then single ports when no block is
  // left. False when not enough were free; the list keeps those found.
  bool getNextPortsInBlocks(PortKind kind, int count, int size, QStringList& list) const;
  // Every free port in ascending order (none when count is 0 or less).
  void getNextStationPorts(QStringList& list, int count) const;
  void getNextLinePorts(QStringList& list, int count) const;

  // --- Swap ---
  // Hands the swap's fragment to the configuration; true when it was taken.
  using Committer = std::function<bool(const QStringList& programs, const QByteArray& fragment)>;
  // Exchanges the ports of the fields holding two station (kind 1) or line (kind 2) ports and
  // writes the changed fields. smallSystem selects the ZVK-40 field names. A refused
  // fragment puts every assignment back as it was (SWAP_NOT_SAVED).
  int swapPorts(int kind, int sourcePort, int destinationPort, bool smallSystem, const Committer& commit);

  // Where a field's port is written: the program entry and the field number (-1: unknown).
  struct PortSlot {
    int entry = -1;
    int field = -1;
    bool secondary = false;  // the field has a secondary field written to 1203
    bool valid() const { return entry >= 0 && field >= 0; }
  };
  static PortSlot stationPortSlot(const QString& fieldName, bool smallSystem);
  static PortSlot linePortSlot(const QString& fieldName, bool smallSystem);
  // "Primary Port 3 in slot 2" -> "Secondary Port 3 in slot 2"; "" for other names.
  static QString secondaryFieldOf(const QString& field);

 private:
  using PortMap = QHash<QString, QString>;
  QString assign(PortMap& map, const QString& port, const QString& field);
  bool release(PortMap& map, const QString& port);
  static std::optional<QString> portOfField(const PortMap& map, const QString& field);
  static std::optional<QString> fieldOfPort(const PortMap& map, const QString& port);
  const PortMap& mapOf(PortKind kind) const { return kind == PortKind::Station ? m_stations : m_lines; }
  int swapStations(const QString& source, const QString& destination, bool smallSystem, const Committer& commit);
  int swapLines(const QString& source, const QString& destination, bool smallSystem, const Committer& commit);

  PortMap m_stations;
  PortMap m_lines;
  PortMap m_iplines;
};

}  // namespace zvk
