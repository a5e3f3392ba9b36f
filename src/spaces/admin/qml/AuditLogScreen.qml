pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.SpaceAdmin

// "/space/:spaceId/audit-log": who changed what in the space, newest first, read once when the
// screen opens. The entries are German whatever the language; others' names stay plain text.
Page {
    id: screen

    required property string spaceId

    readonly property AuditLogController controller: log
    readonly property var texts: log.texts

    objectName: "auditLogScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    AuditLogController {
        id: log
        spaceId: screen.spaceId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                // The depth follows the router; a pushed screen is made before it moves on.
                visible: Navigation.depth > 1
                onClicked: Navigation.back()

                contentItem: MaterialIcon {
                    // arrow_back
                    codePoint: 0xE5C4
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconMedium
                }
            }
            Label {
                Layout.fillWidth: true
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
        }
    }

    BusyIndicator {
        objectName: "auditLogLoading"
        anchors.centerIn: parent
        visible: log.loading
        running: visible
    }

    Label {
        objectName: "auditLogEmpty"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * Theme.spacingLarge)
        visible: !log.loading && log.entries.length === 0
        text: screen.texts.empty
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.textMuted
        font.pixelSize: Theme.textBody
    }

    ListView {
        objectName: "auditLogList"
        anchors.fill: parent
        visible: !log.loading && log.entries.length > 0
        clip: true
        model: log.entries

        delegate: RowLayout {
            id: entry

            required property var modelData
            required property int index

            objectName: "auditEntry_" + entry.index
            width: ListView.view ? ListView.view.width : 0
            spacing: Theme.spacingMedium

            MaterialIcon {
                Layout.leftMargin: Theme.spacingMedium
                Layout.alignment: Qt.AlignVCenter
                codePoint: entry.modelData.icon
                color: Theme.textSecondary
                font.pixelSize: Theme.iconSmall
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingSmall
                Layout.bottomMargin: Theme.spacingSmall
                Layout.rightMargin: Theme.spacingMedium
                spacing: 0

                Label {
                    objectName: "auditEntryText"
                    Layout.fillWidth: true
                    text: entry.modelData.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
                Label {
                    Layout.fillWidth: true
                    text: entry.modelData.time
                    textFormat: Text.PlainText
                    color: Theme.textMuted
                    font.pixelSize: Theme.textSmall
                }
            }
        }
    }
}
