pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Shared
import Vynora.Ui
import Vynora.SetupKits

// "Starter-Kit" for one space: the template's sections and channels and the start; once started,
// the run's log and, at its end, the completion view. Its own texts are German in every
// language; the template's names follow the language.
Page {
    id: screen

    required property string spaceId

    readonly property StarterKitRunState controller: kit
    readonly property var texts: kit.texts

    objectName: "starterKitScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    StarterKitRunState {
        id: kit
        spaceId: screen.spaceId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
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
                Layout.leftMargin: Theme.spacingMedium
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            HelpButton {
                objectName: "starterKitHelp"
                topic: "space_frei"
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "starterKitStart"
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

            KitCard {
                objectName: "starterKitHeader"
                MaterialIcon {
                    Layout.alignment: Qt.AlignHCenter // qmllint disable type
                    codePoint: kit.headerIcon
                    color: Theme.primary
                    font.pixelSize: Theme.iconHuge
                }
                Label {
                    Layout.fillWidth: true
                    text: screen.texts.heading
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.textTitle
                    font.weight: Font.Bold
                    color: Theme.textPrimary
                }
                Label {
                    Layout.fillWidth: true
                    text: screen.texts.intro
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.textBody
                    color: Theme.textSecondary
                }
            }

            Repeater {
                objectName: "starterKitPreview"
                model: kit.templateSections
                delegate: KitPreviewCard {
                    required property var modelData
                    required property int index
                    objectName: "starterKitPreviewCard_" + index
                    title: modelData.name
                    channels: modelData.channels
                }
            }

            KitStartButton {
                objectName: "starterKitStartButton"
                visible: !kit.running
                text: screen.texts.start
                onClicked: kit.runSetup()
            }
        }
    }

    KitProgressPage {
        objectName: "starterKitProgress"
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
