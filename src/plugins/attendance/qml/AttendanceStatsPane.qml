pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vynora.Attendance
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared

// "Statistik": a tile per member and guest, most present first; "Statistik nur für Admins
// sichtbar" where the list keeps its numbers to the managers, "Noch keine Termine" without
// sessions.
Item {
    id: pane

    required property KeyedRowModel stats
    property bool statsVisible: false
    property int sessionCount: 0

    Column {
        objectName: "attendanceStatsHidden"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingLarge
        visible: !pane.statsVisible
        spacing: Theme.spacingSmall
        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            // lock
            codePoint: 0xE897
            font.pixelSize: Theme.iconHuge
            color: Theme.textSecondary
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: AttendanceWords.of("statsAdminsOnly")
            textFormat: Text.PlainText
            color: Theme.textPrimary
        }
    }

    Label {
        objectName: "attendanceStatsEmpty"
        anchors.centerIn: parent
        visible: pane.statsVisible && pane.sessionCount === 0
        text: AttendanceWords.of("noSessions")
        textFormat: Text.PlainText
        color: Theme.textPrimary
    }

    ListView {
        id: tiles
        objectName: "attendanceStatsTiles"
        anchors.fill: parent
        visible: pane.statsVisible && pane.sessionCount > 0
        model: pane.stats
        spacing: Theme.spacingSmall
        topMargin: Theme.spacingMedium
        leftMargin: Theme.spacingMedium
        rightMargin: Theme.spacingMedium
        bottomMargin: Theme.spacingMedium
        clip: true
        delegate: AttendanceStatsTile {
            width: tiles.width - tiles.leftMargin - tiles.rightMargin
        }
    }
}
