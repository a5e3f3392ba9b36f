pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.qmlmodels
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.About

// "/settings/native-protokoll": the status block, the counters and the newest lines of the
// debug protocol; clearing it and copying it whole.
Page {
    id: screen

    readonly property var texts: protocol.texts

    objectName: "debugLogScreen"
    background: Rectangle {
        color: Theme.background
    }

    DebugLogScreenState {
        id: protocol
    }

    Component.onCompleted: protocol.loadStatus()

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            ToolButton {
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
                text: screen.texts.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "debugCopyButton"
                ToolTip.visible: hovered
                ToolTip.text: screen.texts.copy
                onClicked: protocol.copyProtocol()

                contentItem: MaterialIcon {
                    // content_copy
                    codePoint: 0xE14D
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconMedium
                }
            }
            ToolButton {
                objectName: "debugClearButton"
                ToolTip.visible: hovered
                ToolTip.text: screen.texts.clear
                onClicked: protocol.clear()

                contentItem: MaterialIcon {
                    // delete_sweep
                    codePoint: 0xE16C
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconMedium
                }
            }
        }
    }

    ListView {
        id: lines

        objectName: "debugLines"
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingLarge
        anchors.rightMargin: Theme.spacingLarge
        bottomMargin: Theme.spacingWide * 2
        clip: true
        model: protocol.rows
        reuseItems: true

        delegate: DelegateChooser {
            role: "rowType"

            DelegateChoice {
                roleValue: "heading"

                ProtocolHeading {
                    required property var row

                    width: ListView.view.width
                    text: row.text
                }
            }
            DelegateChoice {
                roleValue: "note"

                Label {
                    required property var row

                    width: ListView.view.width
                    text: row.text
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                }
            }
            DelegateChoice {
                roleValue: "status"

                RowLayout {
                    id: statusRow

                    required property var row

                    width: ListView.view.width
                    spacing: Theme.spacingSmall

                    Label {
                        Layout.preferredWidth: Theme.debugLabelWidth
                        Layout.alignment: Qt.AlignTop
                        text: statusRow.row.label
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                    TextEdit {
                        Layout.fillWidth: true
                        text: statusRow.row.value
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        color: Theme.textPrimary
                        font.weight: Font.DemiBold
                        font.pixelSize: Theme.textSmall
                    }
                }
            }
            DelegateChoice {
                roleValue: "counter"

                RowLayout {
                    id: counterRow

                    required property var row
                    readonly property color tone: counterRow.row.native ? Theme.success : Theme.textSecondary

                    width: ListView.view.width
                    spacing: Theme.spacingSmall

                    Rectangle {
                        implicitWidth: Theme.spaceActivityDot
                        implicitHeight: Theme.spaceActivityDot
                        radius: width / 2
                        color: counterRow.tone
                    }
                    Label {
                        text: counterRow.row.key
                        color: Theme.textPrimary
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textSmall
                    }
                    Label {
                        text: counterRow.row.nativeText
                        textFormat: Text.PlainText
                        font.weight: Font.DemiBold
                        font.pixelSize: Theme.textSmall
                        color: counterRow.tone
                    }
                    Label {
                        text: counterRow.row.fallbackText
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textSmall
                        color: Theme.textSecondary
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignRight
                        text: counterRow.row.timing
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textSmall
                        color: Theme.textSecondary
                    }
                }
            }
            DelegateChoice {
                roleValue: "line"

                TextEdit {
                    id: entry

                    required property string line
                    required property int kind

                    objectName: "debugLine"
                    width: ListView.view.width
                    text: entry.line
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font.family: "monospace"
                    font.pixelSize: Theme.textSmall
                    color: entry.kind === DebugLogLines.Success ? Theme.success
                         : entry.kind === DebugLogLines.Failure ? Theme.error : Theme.textSecondary
                }
            }
        }
    }

    RoundButton {
        objectName: "debugCopyFloating"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        highlighted: true
        onClicked: protocol.copyProtocol()

        contentItem: RowLayout {
            spacing: Theme.spacingSmall

            MaterialIcon {
                // content_copy
                codePoint: 0xE14D
                color: Theme.foreground
                font.pixelSize: Theme.iconMedium
            }
            Label {
                text: screen.texts.copy
                textFormat: Text.PlainText
                color: Theme.foreground
            }
        }
    }
}
