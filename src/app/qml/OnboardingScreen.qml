import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vynora.App

// The five welcome slides: swiped or stepped through with "Weiter", finished with "Los geht's".
// The qmllint of Qt 6.4 knows no type for Qt's alignment flags ("disable type" on those lines)
// and takes the screen's id inside a delegate for unqualified ("disable unqualified").
Page {
    id: screen

    required property OnboardingController controller

    objectName: "onboardingScreen"

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SwipeView {
            id: pages
            objectName: "onboardingPages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: screen.controller.index
            onCurrentIndexChanged: screen.controller.index = currentIndex

            Repeater {
                model: screen.controller.pages

                Item {
                    id: page
                    required property var modelData

                    ColumnLayout {
                        anchors.centerIn: parent
                        width: parent.width - 80
                        spacing: 0

                        MaterialIcon {
                            Layout.alignment: Qt.AlignHCenter // qmllint disable type
                            codePoint: page.modelData.icon
                            font.pixelSize: 80
                            color: screen.Material.primary // qmllint disable unqualified
                        }
                        Label {
                            objectName: "onboardingTitle"
                            Layout.fillWidth: true
                            Layout.topMargin: 32
                            horizontalAlignment: Text.AlignHCenter
                            text: page.modelData.title
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pointSize: 24
                            font.weight: Font.Bold
                        }
                        Label {
                            Layout.fillWidth: true
                            Layout.topMargin: 16
                            horizontalAlignment: Text.AlignHCenter
                            text: page.modelData.body
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pointSize: 16
                            opacity: 0.7
                        }
                    }
                }
            }
        }

        Row {
            objectName: "onboardingDots"
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            Layout.topMargin: 16
            Layout.bottomMargin: 16
            spacing: 8

            Repeater {
                model: screen.controller.pageCount

                Rectangle {
                    required property int index
                    height: 8
                    radius: 4
                    width: index === screen.controller.index ? 24 : 8 // qmllint disable unqualified
                    color: index === screen.controller.index ? screen.Material.primary : screen.Material.foreground // qmllint disable unqualified
                    opacity: index === screen.controller.index ? 1 : 0.3 // qmllint disable unqualified
                    Behavior on width {
                        NumberAnimation {
                            duration: 200
                        }
                    }
                }
            }
        }

        Button {
            objectName: "onboardingButton"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 32
            Layout.preferredHeight: 52
            highlighted: true
            text: screen.controller.buttonText
            font.pointSize: 17
            font.weight: Font.DemiBold
            onClicked: screen.controller.press()
        }
    }
}
