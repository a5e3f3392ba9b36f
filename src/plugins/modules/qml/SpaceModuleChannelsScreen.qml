pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Shared
import Vynora.Ui
import Vynora.PluginModules

// One core tool inside a space: the channels that carry it (a tap opens it there, a long press
// detaches it) and those it can still be attached to.
Page {
    id: page

    required property string spaceId
    required property string toolId
    readonly property var texts: channels.texts

    objectName: "spaceModuleChannelsScreen"
    background: Rectangle {
        color: Theme.background
    }

    SpaceModuleChannelsController {
        id: channels
        objectName: "spaceModuleChannelsController"
        spaceId: page.spaceId
        toolId: page.toolId
        onConfirmationAsked: (channelId, title, message, confirmLabel, code) => {
            confirm.confirmLabel = confirmLabel;
            confirm.ask(channelId, title, message, code);
        }
    }

    CodeConfirmDialog {
        id: confirm
        onConfirmedWith: (subject, code, typed) => channels.confirmDetach(subject, code, typed)
    }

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
                objectName: "spaceModuleChannelsTitle"
                Layout.fillWidth: true
                Layout.leftMargin: Navigation.depth > 1 ? 0 : Theme.spacingMedium
                text: channels.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            HelpButton {
                visible: channels.toolKnown
                topic: page.toolId
            }
        }
    }

    Label {
        objectName: "spaceModuleChannelsUnknown"
        anchors.centerIn: parent
        visible: !channels.toolKnown
        text: page.texts.notFound
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }

    ScrollView {
        anchors.fill: parent
        visible: channels.toolKnown
        contentWidth: availableWidth

        ColumnLayout {
            width: parent.width
            spacing: Theme.spacingSmall

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: Theme.spacingMedium
                spacing: Theme.spacingMedium

                MaterialIcon {
                    codePoint: channels.toolIcon
                    color: Theme.primary
                    font.pixelSize: Theme.textTitle
                }
                Label {
                    Layout.fillWidth: true
                    text: page.texts.info
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
            }
            Label {
                visible: channels.attached.length > 0
                Layout.leftMargin: Theme.spacingMedium
                text: page.texts.attachedSection
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            Repeater {
                model: channels.attached

                delegate: ItemDelegate {
                    id: attachedRow

                    required property var modelData

                    objectName: "attachedChannel_" + attachedRow.modelData.roomId
                    Layout.fillWidth: true
                    onClicked: channels.openForChannel(attachedRow.modelData.roomId)
                    onPressAndHold: {
                        if (attachedRow.modelData.canManage)
                            channels.askDetach(attachedRow.modelData.roomId);
                    }

                    contentItem: RowLayout {
                        spacing: Theme.spacingMedium

                        MaterialIcon {
                            // tag
                            codePoint: 0xE9EF
                            color: Theme.textSecondary
                            font.pixelSize: Theme.iconMedium
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0

                            Label {
                                Layout.fillWidth: true
                                text: attachedRow.modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: Theme.textPrimary
                                font.pixelSize: Theme.textBody
                            }
                            Label {
                                visible: attachedRow.modelData.canManage
                                text: page.texts.longPress
                                textFormat: Text.PlainText
                                color: Theme.textSecondary
                                font.pixelSize: Theme.textSmall
                            }
                        }
                        MaterialIcon {
                            // chevron_right
                            codePoint: 0xE5CC
                            color: Theme.textSecondary
                            font.pixelSize: Theme.iconMedium
                        }
                    }
                }
            }
            Label {
                visible: channels.attachable.length > 0
                Layout.leftMargin: Theme.spacingMedium
                text: page.texts.attachSection
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            Repeater {
                model: channels.attachable

                delegate: ItemDelegate {
                    id: attachableRow

                    required property var modelData

                    objectName: "attachableChannel_" + attachableRow.modelData.roomId
                    Layout.fillWidth: true
                    onClicked: channels.attachTo(attachableRow.modelData.roomId)

                    contentItem: RowLayout {
                        spacing: Theme.spacingMedium

                        MaterialIcon {
                            // tag
                            codePoint: 0xE9EF
                            color: Theme.textSecondary
                            font.pixelSize: Theme.iconMedium
                        }
                        Label {
                            Layout.fillWidth: true
                            text: attachableRow.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.textPrimary
                            font.pixelSize: Theme.textBody
                        }
                        MaterialIcon {
                            // add
                            codePoint: 0xE145
                            color: Theme.primary
                            font.pixelSize: Theme.textSheetTitle
                        }
                    }
                }
            }
            Label {
                objectName: "spaceModuleChannelsNone"
                visible: channels.attached.length === 0 && channels.attachable.length === 0
                Layout.fillWidth: true
                Layout.margins: Theme.spacingLarge
                horizontalAlignment: Text.AlignHCenter
                text: page.texts.none
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textBody
            }
            Item {
                Layout.preferredHeight: 8
            }
        }
    }
}
