pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.SetupKits

// "Vereins-Kit" for one space: the number of teams, the preview and the start; once started,
// the run's log and, at its end, the completion view.
Page {
    id: screen

    required property string spaceId

    readonly property SetupKitRunState controller: kit
    readonly property var texts: kit.texts

    objectName: "setupKitScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    SetupKitRunState {
        id: kit
        spaceId: screen.spaceId
    }

    header: KitToolBar {
        title: screen.title
        helpTopic: "club_kit"
        helpName: "setupKitHelp"
    }

    Flickable {
        id: scroller
        objectName: "setupKitStart"
        anchors.fill: parent
        visible: !kit.running && !kit.done
        contentWidth: width
        contentHeight: start.implicitHeight + 2 * Theme.spacingLarge
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: start
            width: Math.min(Theme.readableWidth, scroller.width - 2 * Theme.spacingLarge)
            x: (scroller.width - width) / 2
            y: Theme.spacingLarge
            spacing: Theme.spacingLarge

            KitHeaderCard {
                objectName: "setupKitHeader"
                icon: kit.headerIcon
                heading: screen.texts.heading
                intro: screen.texts.intro
            }

            KitCard {
                objectName: "setupKitTeams"
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingMedium
                    MaterialIcon {
                        // group
                        codePoint: 0xE7EF
                        color: Theme.primary
                        font.pixelSize: Theme.iconMedium
                    }
                    Label {
                        Layout.fillWidth: true
                        text: screen.texts.teamCount
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textBody
                        color: Theme.textPrimary
                    }
                    ToolButton {
                        id: fewer
                        objectName: "setupKitFewerTeams"
                        enabled: kit.canRemoveTeam
                        onClicked: kit.removeTeam()
                        contentItem: MaterialIcon {
                            // remove_circle_outline
                            codePoint: 0xE15D
                            color: fewer.enabled ? Theme.primary : Theme.textFaint
                            font.pixelSize: Theme.iconMedium
                        }
                    }
                    Label {
                        objectName: "setupKitTeamCount"
                        text: String(kit.teamCount)
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textTitle
                        font.weight: Font.Bold
                        color: Theme.textPrimary
                    }
                    ToolButton {
                        id: more
                        objectName: "setupKitMoreTeams"
                        enabled: kit.canAddTeam
                        onClicked: kit.addTeam()
                        contentItem: MaterialIcon {
                            // add_circle_outline
                            codePoint: 0xE148
                            color: more.enabled ? Theme.primary : Theme.textFaint
                            font.pixelSize: Theme.iconMedium
                        }
                    }
                }
            }

            Repeater {
                objectName: "setupKitPreview"
                model: kit.previewCards
                delegate: KitPreviewCard {
                    required property var modelData
                    required property int index
                    objectName: "setupKitPreviewCard_" + index
                    title: modelData.title
                    channels: modelData.channels
                    role: modelData.role
                }
            }

            Label {
                objectName: "setupKitSummary"
                Layout.fillWidth: true
                text: kit.previewSummary
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Theme.textSmall
                color: Theme.textMuted
            }

            KitStartButton {
                objectName: "setupKitStartButton"
                visible: !kit.running
                text: screen.texts.start
                onClicked: kit.runSetup()
            }
        }
    }

    KitProgressPage {
        objectName: "setupKitProgress"
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        visible: kit.running || kit.done
        running: kit.running
        done: kit.done
        entries: kit.logEntries
        doneTitle: screen.texts.doneTitle
        doneText: screen.texts.doneText
        finishText: screen.texts.finish
        onFinished: Navigation.back()
    }
}
