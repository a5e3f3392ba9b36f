import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// One row of the settings: an icon, the title with an optional subtitle, what stands at its right
// and a chevron. A locked row is faded and answers a tap with `lockedTapped` instead.
ItemDelegate {
    id: row

    property int iconCode: 0
    property color iconColour: Theme.textSecondary
    property string title
    property color titleColour: Theme.textPrimary
    property string subtitle
    property color subtitleColour: Theme.textSecondary
    property bool chevron: true
    property color chevronColour: Theme.textSecondary
    property bool locked: false
    default property alias trailing: trailingRow.data

    signal lockedTapped

    Layout.fillWidth: true
    opacity: row.locked ? Theme.settingsLockedOpacity : 1
    implicitHeight: Math.max(Theme.avatarRow, layout.implicitHeight) + row.topPadding + row.bottomPadding
    contentItem: Item {}

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: row.leftPadding
        anchors.rightMargin: row.rightPadding
        anchors.topMargin: row.topPadding
        anchors.bottomMargin: row.bottomPadding
        spacing: Theme.spacingLarge

        MaterialIcon {
            visible: row.iconCode !== 0
            codePoint: row.iconCode
            color: row.iconColour
            font.pixelSize: Theme.iconSmall
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingTiny

            Label {
                objectName: "settingsRowTitle"
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: row.titleColour
                font.pixelSize: Theme.textBody
            }
            Label {
                objectName: "settingsRowSubtitle"
                Layout.fillWidth: true
                visible: row.subtitle.length > 0
                text: row.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: row.subtitleColour
                font.pixelSize: Theme.textSmall
            }
        }
        Row {
            id: trailingRow
            Layout.alignment: Qt.AlignVCenter // qmllint disable type
            spacing: Theme.spacingTiny
        }
        MaterialIcon {
            visible: row.chevron
            // chevron_right
            codePoint: 0xE5CC
            color: row.locked ? Theme.textFaint : row.chevronColour
            font.pixelSize: Theme.iconSmall
        }
    }

    // Over a locked row every tap ends here, so its controls stay untouched.
    MouseArea {
        objectName: "settingsRowLock"
        anchors.fill: parent
        visible: row.locked
        enabled: row.locked
        onClicked: row.lockedTapped()
    }
}
