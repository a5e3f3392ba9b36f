import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Attendance
import Vynora.Shared

// "Mindest-Level:" and the choice of 0, 25, 50 and 100; a stored level of another value shows
// its number until a level is chosen.
RowLayout {
    id: row

    property int level: 0

    signal chosen(int level)

    spacing: Theme.spacingMedium

    Label {
        text: AttendanceWords.of("minLevel") + ":"
        textFormat: Text.PlainText
    }
    ComboBox {
        id: choice
        objectName: "attendanceLevelChoice"
        Layout.fillWidth: true
        readonly property var levels: [0, 25, 50, 100]
        model: choice.levels.map(level => AttendanceWords.level(level))
        currentIndex: choice.levels.indexOf(row.level)
        displayText: currentIndex >= 0 ? currentText : AttendanceWords.level(row.level)
        onActivated: index => row.chosen(choice.levels[index])
    }
}
